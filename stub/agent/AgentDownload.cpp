#include "AgentDownload.h"

#include "Download.h"
#include "FileInfo.h"
#include "Files.h"
#include "InetHTTP.h"
#include "KDebug.h"
#include "KMsgBox.h"
#include "PackageTokens.h"
#include "PathText.h"
#include "RunLog.h"
#include "StatusWindow.h"
#include "TransferRate.h"
#include "UpdateSignature.h"
#include "UpdateVerifier.h"
#include "Utils.h"
#include "UtilsWin.h"

#include <vector>

namespace {

constexpr const char* TokenErrorFallback = "Teb Qgyjux Hrsrv!";
constexpr int LocalCopySteps = 10;
constexpr int LocalCopyStepMs = 300;
constexpr int WebSettleMs = 500;

// The files of the agent's folder that are the agent's own.
std::vector<std::string> AgentOwnFiles()
{
    const std::string agentFile = OwnInfo().AgentFileName();
    return {ProgramFilePath(true), agentFile, "X_" + agentFile, OwnInfo().InfoFileName(), OwnInfo().OriginalFileName(),
            FileNameOf(RunLogPath())};
}

// The whole file, or nothing when it is missing, empty or larger than a download into memory
// may be.
std::string WholeFile(const std::string& path)
{
    const std::int64_t size = FileSizeOfPath(path);
    if (size <= 0 || static_cast<std::uint64_t>(size) > MemoryDownloadLimit)
        return {};
    return ReadFileBytes(path, 0, 0);
}

void ShowLocalCopyProgress()
{
    ProgressCallback(0, 0, LocalCopySteps, 0, 1, "");
    for (int step = 0; step < LocalCopySteps; ++step) {
        ProgressCallback(1, 0, 0, 0, 0, "");
        WaitWithMessagePump(0, LocalCopyStepMs);
    }
    ProgressCallback(0, 0, 0, 0, 0, "");
}

// The INFO file is read into memory; an UPDATE or INFORM file is copied beside the agent
// (a setup can be large), and an empty one is not copied.
void FetchFromFolder(const std::string& source, TAgentFile kind, const std::string& localPath, bool shown,
                     std::string& content, std::string& errorText)
{
    if (kind == AgentInfoFile) {
        content = WholeFile(source);
        return;
    }
    if (FileSizeOfPath(source) <= 0)
        return;
    if (!CopyFileA(source.c_str(), localPath.c_str(), FALSE)) {
        errorText = SystemErrorText();
        return;
    }
    if (shown)
        ShowLocalCopyProgress();
}

void FetchFromWeb(const std::string& source, const std::string& localPath, const TAgentState& state,
                  std::string& content, std::string& errorText)
{
    WaitWithMessagePump(0, WebSettleMs);
    ClearDownloadAbort();
    const HWND owner = state.InteractiveCheck == InteractiveRunning ? MainWindow() : nullptr;
    HTTP_DownloadFile_Incremental(owner, source, localPath, content, &DownloadProgress(), errorText);
    WaitWithMessagePump(0, WebSettleMs);
}

// Only an INFO file that arrived whole replaces the previous copy's values; otherwise the copy
// is emptied, so no setting of a failed or cut-off download is ever read.
bool KeepInfoFile(const std::string& source, const std::string& infoPath, const std::string& content,
                  std::string& errorText)
{
    const TInfoFetch outcome = InfoFetchOutcome(errorText, content.empty(), [&] {
        std::string message;
        ErrorPageMessage(content, source, "", message);
        return message;
    });
    errorText = outcome.errorText;
    if (!WriteFileBytes(infoPath, outcome.fetched ? content : std::string(), 0, false) && outcome.fetched) {
        errorText = SystemErrorText();
        return false;
    }
    return outcome.fetched;
}

// A missing file carries no token, even when the agent's own token is empty.
bool TokenMatches(TAgentFile kind, const std::string& localPath)
{
    if (!FileExists(localPath))
        return false;
    const std::string own = OwnInfo().AgentToken(true);
    if (kind == AgentUpdateFile)
        return TGFileInfo(localPath).AgentToken(true) == own;
    return SplitInformDocument(WholeFile(localPath)).token == own;
}

// With a key in the agent's own record, the maker's signature in the INFO file must verify for
// the file and the new version; the run log says which check failed. Without a key nothing is
// checked.
bool SignatureAccepted(TAgentFile kind, const std::string& localPath, const TAgentSettings& settings)
{
    const std::string key = OwnInfo().AgentPublicKey();
    if (key.empty())
        return true;
    const std::string signature =
        settings.Read(kind == AgentUpdateFile ? Keys::SignatureOfUpdateFile : Keys::SignatureOfInformFile);
    const TSignatureCheck check = CheckUpdateSignature(key, signature, ReadFileBytes(localPath, 0, 0),
                                                       settings.Read(Keys::VersionNew), VerifyWithSystem);
    WriteRunLog(std::string(check == TSignatureCheck::Verified ? "" : "ERROR: ") + SignatureCheckText(check) + ": " +
                FileNameOf(localPath));
    return check == TSignatureCheck::Verified;
}

void RefuseFile(const std::string& source, const std::string& localPath, const TAgentSettings& settings)
{
    std::string message;
    ErrorPageMessage(ReadFileBytes(localPath, ErrorPageProbeSize, 0), source, TokenErrorFallback, message);
    DeleteFileA(localPath.c_str());
    WriteRunLog("ERROR: " + message);
    ShowAgentBox({TBoxKind::Error, 0, settings.Read(Keys::ErrorCaption), message}, settings);
}

bool KeepFetchedFile(TAgentFile kind, const std::string& source, const std::string& localPath,
                     const TAgentSettings& settings, const std::string& errorText)
{
    if (errorText.empty()) {
        if (TokenMatches(kind, localPath) && SignatureAccepted(kind, localPath, settings))
            return true;
        RefuseFile(source, localPath, settings);
        return false;
    }
    if (source.size() > 2 && settings.Read(Keys::RequestConfirmationBeforeDownload)) {
        const std::string message = DownloadFailureNotice(source, DownloadAborted(), settings);
        WriteRunLog("ATTENTION: " + message);
        ShowAgentBox({TBoxKind::Warning, 0, settings.Read(Keys::AttentionCaption), message}, settings);
    }
    return false;
}

} // namespace

bool DownloadFileAU(const TAgentSettings& settings, const TAgentState& state, const std::string& location,
                    const std::string& fileName, TAgentFile kind, std::string& errorText)
{
    errorText.clear();
    std::string content;
    const std::string name = FileNameOf(fileName);
    const std::string base = state.TestMode ? state.TestModeURL : location;
    std::string source = base + "\\" + name;
    DebugPidLine("DownloadFileAU: " + source);
    WriteRunLog("TestMode=" + BoolText(state.TestMode));
    WriteRunLog("Download START: " + source);
    if (kind != AgentInfoFile && !IsStorableDownloadName(name, AgentOwnFiles())) {
        WriteRunLog("ERROR: not a file name to store: " + name);
        errorText = "Not a file name to store: " + name;
        return false;
    }
    const std::string localPath = kind == AgentInfoFile ? "" : ProgramFolder(true) + name;
    const bool shown =
        DownloadWindowShown(kind, settings.Read(Keys::RequestConfirmationBeforeDownload), state.InteractiveCheck);
    if (shown)
        ShowMainWindow(true);
    SetStatusText(settings.MessageText(DownloadStatusKey(kind)), settings.Read(Keys::FontName),
                  settings.Read(Keys::CharSet), settings.Read(Keys::FontSize));
    if (FileExists(source)) {
        FetchFromFolder(source, kind, localPath, shown, content, errorText);
    } else if (!state.TestMode && InternetConnected()) {
        source = base + "/" + name;
        FetchFromWeb(source, localPath, state, content, errorText);
    }
    if (shown)
        ShowMainWindow(false);
    WriteRunLog("Download END:   " + source);
    if (kind == AgentInfoFile)
        return KeepInfoFile(source, ProgramFolder(true) + name, content, errorText);
    return KeepFetchedFile(kind, source, localPath, settings, errorText);
}

bool ShowAgentBox(const TAgentBox& box, const TAgentSettings& settings)
{
    const auto charset = static_cast<std::uint8_t>(settings.Read(Keys::CharSet));
    const std::string buttons = settings.Read(Keys::BtnText);
    switch (box.kind) {
    case TBoxKind::Confirm:
        return MsgBoxConfirm(box.headingMode, box.text, box.caption, 0, charset, buttons);
    case TBoxKind::Warning:
        MsgBoxWarning(box.headingMode, box.text, box.caption, 0, charset, buttons);
        return true;
    default:
        MsgBoxError(box.headingMode, box.text, box.caption, charset, buttons);
        return true;
    }
}
