#include "StubAU.h"

#include "AgentDownload.h"
#include "AgentInstall.h"
#include "Files.h"
#include "InetHTTP.h"
#include "KDebug.h"
#include "KMsgBox.h"
#include "Process.h"
#include "RunLog.h"
#include "StatusWindow.h"
#include "StubInformDlg.h"
#include "StubParams.h"
#include "UtilsWin.h"

#include <string>

namespace {

constexpr const char* TestModeKey = "HKEY_CURRENT_USER\\Software\\Vandrel\\Kestix\\AutoUpdate";
constexpr int InteractiveWaitMs = 1000;
// How long the plain agent waits for a new X_ agent's window before it posts its requests.
constexpr std::int64_t XAgentWindowWaitMs = 10000;
constexpr std::uint32_t XAgentWindowPollMs = 100;

} // namespace

TUpdateAgent::TUpdateAgent()
    : settings_(OriginalFilePathOf(OwnInfo(), ProgramFolder(true)), InfoFilePathOf(OwnInfo(), ProgramFolder(true)),
                overrides_),
      state_(StartAgentState({IntParam("/SleepX=", -1), TextParam("/TRANSIENTx=")}, overrides_))
{
    cycle_.CheckTestMode(true);
}

void TUpdateAgent::Tick(HWND) { cycle_.Tick(); }

LRESULT TUpdateAgent::WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A count or command posted as a negative number arrives as the same bits.
    const auto word = static_cast<std::int64_t>(static_cast<std::intptr_t>(wParam));
    const auto value = static_cast<std::int64_t>(lParam);
    switch (message) {
    case wm_ShutDown:
        if (FitsInt32(word))
            HandleAgentCommand(CmdQuitCountdown, static_cast<std::int32_t>(word), state_, settings_, overrides_);
        return 0;
    case wm_LocalMsg:
        for (const TPost& post : RegisterNotifyTarget(state_, wParam, value, reinterpret_cast<std::uintptr_t>(window)))
            Post(post);
        return 0;
    case wm_AgentMsg:
        if (!FitsInt32(word) || !FitsInt32(value))
            return 0;
        return HandleAgentCommand(static_cast<std::int32_t>(word), static_cast<std::int32_t>(value), state_,
                                  settings_, overrides_);
    default:
        return 0;
    }
}

void TUpdateAgent::MessageLoopEnded() { cycle_.Notify(NotifyLoopEnded, 0); }

TDateTime TUpdateAgent::LocalNow() { return ::LocalNow(); }

std::uint32_t TUpdateAgent::TickCount() { return GetTickCount(); }

TTestModeValues TUpdateAgent::ReadTestModeValues()
{
    return {RegReadString(TestModeKey, "TestMode", "0"), RegReadString(TestModeKey, "TestModeDate", ""),
            RegReadString(TestModeKey, "TestModeURL", "")};
}

void TUpdateAgent::Debug(const std::string& text) { DebugWriteLine(std::to_string(GetCurrentProcessId()) + text); }

void TUpdateAgent::DebugBare(const std::string& text) { DebugWriteLine(text); }

void TUpdateAgent::RunLog(const std::string& text) { WriteRunLog(text); }

// Only to a window that exists: the target came in a message from any program of the session.
void TUpdateAgent::Post(const TPost& post)
{
    const auto window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(post.window));
    if (IsWindow(window))
        PostMessageA(window, post.message, static_cast<WPARAM>(post.wParam), static_cast<LPARAM>(post.lParam));
}

void TUpdateAgent::PostQuit() { PostQuitMessage(0); }

void TUpdateAgent::SetMessageFont(const std::string& fontName, std::int32_t fontSize, std::int32_t charSet)
{
    MsgBoxSetFont(fontName, fontSize, charSet);
}

bool TUpdateAgent::ShowBox(const TAgentBox& box) { return ShowAgentBox(box, settings_); }

void TUpdateAgent::EndInteractiveWait()
{
    WaitWithMessagePump(0, InteractiveWaitMs);
    ShowMainWindow(false);
}

std::string TUpdateAgent::AgentLocation() { return OwnInfo().AgentLocation(); }

TInfoFetch TUpdateAgent::FetchInfoFile(const std::string& location)
{
    TInfoFetch info;
    info.fetched =
        DownloadFileAU(settings_, state_, location, settings_.Path(SettingsFile::Info), AgentInfoFile, info.errorText);
    return info;
}

TAgentHost::TConnection TUpdateAgent::InternetConnected()
{
    TConnection connection;
    connection.connected = ::InternetConnected(connection.netError);
    return connection;
}

std::optional<std::int64_t> TUpdateAgent::LocalFileSize(const std::string& path)
{
    if (!FileExists(path))
        return std::nullopt;
    return FileSizeOfPath(path);
}

std::int64_t TUpdateAgent::HttpFileSize(const std::string& webAddress) { return HTTP_GetFileSize(webAddress); }

bool TUpdateAgent::DeveloperMode() { return ::DeveloperMode(); }

namespace {

// The inform run as the X_ agent serves it: the INFORM file comes through the agent's own
// download with its token check, the notifications go to the agent's target.
class TAgentInformHost final : public TWinInformHost {
public:
    TAgentInformHost(const TSettings& settings, TAgentState& state, TUpdateCycle& cycle)
        : TWinInformHost(MainWindow()), settings_(settings), state_(state), cycle_(cycle)
    {
    }

    const TAgentSettings& Settings() const override { return settings_; }
    void SetAgentStatus(std::int32_t status) override { state_.AgentStatus = status; }
    void Notify(std::int32_t code, std::int64_t value) override { cycle_.Notify(code, value); }
    bool FetchInformFile(const std::string& location, const std::string& fileName) override
    {
        std::string errorText;
        return DownloadFileAU(settings_, state_, location, fileName, AgentInformFile, errorText);
    }

private:
    const TSettings& settings_;
    TAgentState& state_;
    TUpdateCycle& cycle_;
};

} // namespace

bool TUpdateAgent::PerformAutoInform()
{
    TAgentInformHost host(settings_, state_, cycle_);
    return ::PerformAutoInform(host);
}

bool TUpdateAgent::PerformAutoUpdate()
{
    TWinInstallHost host(settings_, overrides_, state_, cycle_);
    return ::PerformAutoUpdate(host, state_);
}

void TUpdateAgent::ReStartAutoUpdateExe()
{
    TWinInstallHost host(settings_, overrides_, state_, cycle_);
    ::ReStartAutoUpdateExe(host, state_);
}

namespace {

// A new X_ agent makes its window a moment after its process starts; a request posted before
// that would be lost without a word.
HWND WaitForXAgentWindow(const std::string& xAgentPath)
{
    const std::int64_t end = MillisecondClock() + XAgentWindowWaitMs;
    HWND window = FindMainWindow(xAgentPath, true);
    while (!window && IsProgramRunning(xAgentPath) && MillisecondClock() < end) {
        WaitWithMessagePump(0, XAgentWindowPollMs);
        window = FindMainWindow(xAgentPath, true);
    }
    return window;
}

} // namespace

bool HandleParamOK(bool wasRunning, const std::string& xAgentPath)
{
    WriteRunLog("HandleParamOK() --- Start");
    const TAgentRequests requests{IntParam("/STOP=", -1), TextParam("/WM_MSG="), IntParam("/TEST=", -1)};
    const std::vector<TAgentRequestPost> posts =
        AgentRequestsToPost(requests, wasRunning, xAgentPath, FileExists(xAgentPath));
    const HWND window = posts.empty() ? nullptr : WaitForXAgentWindow(xAgentPath);
    for (const TAgentRequestPost& post : posts) {
        if (!post.logLine.empty())
            WriteRunLog(post.logLine);
        if (window)
            PostMessageA(window, post.message, static_cast<WPARAM>(post.wParam), static_cast<LPARAM>(post.lParam));
    }
    WriteRunLog("HandleParamOK() --- End");
    return window && !posts.empty();
}
