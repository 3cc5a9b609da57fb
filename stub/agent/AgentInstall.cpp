#include "AgentInstall.h"

#include "AgentDownload.h"
#include "CommonWin.h"
#include "FileInfo.h"
#include "KDebug.h"
#include "Process.h"
#include "RunLog.h"
#include "SetupShortcuts.h"
#include "StatusWindow.h"
#include "StubSetup.h"
#include "Utils.h"
#include "UtilsWin.h"

#include <windows.h>

namespace {

// The whole path in quotes, so that a path with blanks can never be taken for a shorter one.
std::string QuotedProgram(const std::string& program) { return "\"" + DequoteText(program, false) + "\""; }

} // namespace

void TWinInstallHost::Debug(const std::string& text) { DebugWriteLine(std::to_string(GetCurrentProcessId()) + text); }

void TWinInstallHost::DebugBare(const std::string& text) { DebugWriteLine(text); }

void TWinInstallHost::RunLog(const std::string& text) { WriteRunLog(text); }

bool TWinInstallHost::ShowBox(const TAgentBox& box) { return ShowAgentBox(box, settings_); }

void TWinInstallHost::Wait(std::int32_t ms) { WaitWithMessagePump(0, ms); }

void TWinInstallHost::PostQuit() { PostQuitMessage(0); }

bool TWinInstallHost::FetchUpdateFile(const std::string& location, const std::string& fileName)
{
    std::string errorText;
    return DownloadFileAU(settings_, state_, location, fileName, AgentUpdateFile, errorText);
}

std::string TWinInstallHost::AgentFolder() { return ProgramFolder(true); }

std::string TWinInstallHost::ExpandProductPath(const std::string& path, const std::string& targetDir,
                                               const std::string& sharedDir, const std::string& auxiliaryDir)
{
    SetInstallFolders(targetDir, sharedDir, auxiliaryDir);
    return ExpandVariables(path, "\\");
}

bool TWinInstallHost::ProgramRunning(const std::string& program) { return IsProgramRunning(program); }

void TWinInstallHost::StopProgram(const std::string& program, TShutDown method)
{
    switch (method) {
    case TShutDown::Close:
        CloseProgram(program, true);
        break;
    case TShutDown::Quit:
        QuitProgram(program, true);
        break;
    case TShutDown::Terminate:
        TerminateProgram(program, true);
        break;
    default:
        break;
    }
}

void TWinInstallHost::StartProgram(const std::string& program) { StartProcess(QuotedProgram(program), SW_SHOWNORMAL); }

bool TWinInstallHost::RunSetup(const std::string& setupFile, const std::string& engineParameter, bool foreground)
{
    TSetupShortcuts shortcuts(settings_);
    TSetupRun run(shortcuts);
    const bool succeeded = run.Launch(run.ExtractFolder(), setupFile, OwnInfo().AgentFileName(), engineParameter,
                                      foreground);
    run.RemoveExtractFolder();
    return succeeded;
}

void TWinInstallHost::RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }

std::string TWinInstallHost::AgentFileName() { return OwnInfo().AgentFileName(); }

void TWinInstallHost::StartHidden(const std::string& program, const std::string& parameters)
{
    StartProcess(QuotedProgram(program) + " " + parameters, SW_HIDE);
}

void TWinInstallHost::EndAgent() { PostMessageA(MainWindow(), WM_DESTROY, 0, 0); }
