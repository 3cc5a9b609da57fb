#include "RunLog.h"

#include "Files.h"
#include "KDebugCore.h"
#include "UtilsWin.h"

namespace {

struct RunLogState {
    bool enabled = false;
    std::string indent = "   ";
};

RunLogState runLog;

} // namespace

void SetRunLogEnabled(bool enabled) { runLog.enabled = enabled; }

std::string RunLogPath()
{
    static const std::string path = ProgramFolder(true) + RunLogFileName(ProgramFilePath(false));
    return path;
}

void SetRunLogIndent(std::string_view indent) { runLog.indent = indent; }

void WriteRunLog(std::string_view message)
{
    if (!runLog.enabled)
        return;
    AppendFileBytes(RunLogPath(), RunLogLine(LocalNow(), GetCurrentThreadId(), runLog.indent, message), 0);
}
