#include "UpdateInstall.h"

#include "AgentCommands.h"
#include "PackageLayout.h"
#include "PathText.h"
#include "Utils.h"

#include <optional>

namespace {

const std::string LogName = "PerformAutoUpdate() - ";
constexpr std::int32_t AfterDownloadQuestionMs = 500;
constexpr std::int32_t AfterInstallQuestionMs = 100;
constexpr std::int32_t ProgramEndCheckMs = 1000;
constexpr std::int32_t HandOverMs = 1000;

void Mark(TInstallHost& host, int step)
{
    host.Debug(" ==== PerformAutoUpdate-" + std::to_string(step) + " ====");
}

std::string WithProgramName(const std::string& text, const std::string& programName)
{
    return ReplaceText(text, "PROG_NAME", programName);
}

std::string ReleaseText(const TAgentSettings& settings, const std::string& text)
{
    return WithProgramName(text, settings.Read(Keys::NewProgramName));
}

bool AsksUser(const TAgentSettings& settings, const TSwitchKey& confirmation, const TAgentState& state)
{
    return settings.Read(confirmation) && state.InteractiveCheck != InteractiveRunning;
}

// A mandatory step is announced in a notice that only its button closes; otherwise the user is
// asked. True to go on.
bool AskOrAnnounce(TInstallHost& host, bool mandatory, const std::string& text)
{
    const TAgentSettings& settings = host.Settings();
    if (mandatory) {
        host.ShowBox({TBoxKind::Warning, 2, settings.Read(Keys::AttentionCaption), text});
        return true;
    }
    return host.ShowBox({TBoxKind::Confirm, 0, settings.Read(Keys::ConfirmCaption), text});
}

// The name the new setup is stored and started under, in the agent's folder. The INFO file comes
// from the network: a name with a folder in it would start some other program on the user's disk.
std::optional<std::string> UpdateFileName(TInstallHost& host, const TAgentState& state)
{
    const TAgentSettings& settings = host.Settings();
    const std::string value = settings.Read(Keys::NameOfUpdateFile);
    if (settings.Read(Keys::DownloadURL_UPDATE).empty() || value.empty())
        return std::nullopt;
    if (IsPlainFileName(value))
        return value;
    const std::string message = "NameOfUpdateFile refused, not a plain file name: " + value;
    host.RunLog(LogName + message);
    if (state.InteractiveCheck == InteractiveRunning)
        host.ShowBox({TBoxKind::Error, 0, settings.Read(Keys::ErrorCaption), message});
    return std::nullopt;
}

bool DownloadAgreed(TInstallHost& host, const TAgentState& state)
{
    Mark(host, 5);
    const TAgentSettings& settings = host.Settings();
    const bool mandatory = settings.Read(Keys::RequestConfirmationBeforeDownloadForce);
    const bool installQuestion = settings.Read(Keys::RequestConfirmationBeforeInstall);
    const char* second = mandatory ? (installQuestion ? "s19" : "s18") : (installQuestion ? "s13" : "s12");
    const std::string text = ReleaseText(settings, settings.MessageText("s11") + settings.MessageText(second));
    if (!AsksUser(settings, Keys::RequestConfirmationBeforeDownload, state))
        return true;
    const bool agreed = AskOrAnnounce(host, mandatory, text);
    host.Wait(AfterDownloadQuestionMs);
    return agreed;
}

bool UpdateFileFetched(TInstallHost& host, TAgentState& state, const std::string& fileName)
{
    Mark(host, 6);
    state.AgentStatus = AgentFetchingFile;
    host.Notify(NotifyUpdateFile, StepStarts);
    const bool fetched = host.FetchUpdateFile(host.Settings().Read(Keys::DownloadURL_UPDATE), fileName);
    host.Notify(NotifyUpdateFile, StepEnds);
    return fetched;
}

bool InstallAgreed(TInstallHost& host, const TAgentState& state)
{
    const TAgentSettings& settings = host.Settings();
    if (!AsksUser(settings, Keys::RequestConfirmationBeforeInstall, state))
        return true;
    const bool mandatory = settings.Read(Keys::RequestConfirmationBeforeInstallForce);
    const bool agreed =
        AskOrAnnounce(host, mandatory, ReleaseText(settings, settings.MessageText(mandatory ? "s20" : "s14")));
    host.Wait(AfterInstallQuestionMs);
    return agreed;
}

// Checks once a second whether the program has ended, or shows the notice again each time it
// has been acknowledged. The agent's ticks stand still meanwhile: once the agent is told to end
// during the wait, its quit countdown is counted here, one step per check, and when it runs out
// the agent stops waiting (false) and ends. A countdown pending from before goes on after the
// installation, as ever.
bool WaitUntilEnded(TInstallHost& host, TAgentState& state, const std::string& program,
                    const std::optional<TAgentBox>& notice)
{
    const std::uint32_t requestsBefore = state.QuitRequests;
    while (host.ProgramRunning(program)) {
        if (state.QuitRequests != requestsBefore && QuitCountdownRunsOut(state)) {
            host.PostQuit();
            return false;
        }
        if (notice)
            host.ShowBox(*notice);
        else
            host.Wait(ProgramEndCheckMs);
    }
    return true;
}

struct TProduct {
    std::string program;
    bool wasRunning = false;
    bool ended = true; // false: the agent stopped waiting for it
};

TAgentBox CloseRequest(const TAgentSettings& settings, const std::string& program, TInstallHost& host)
{
    const std::string text = WithProgramName(settings.MessageText("s15"), FileNameOf(program));
    host.DebugBare("s1=" + text + "<");
    return {TBoxKind::Warning, 0, settings.Read(Keys::AttentionCaption), text};
}

TProduct StopProduct(TInstallHost& host, TAgentState& state)
{
    Mark(host, 7);
    const TAgentSettings& settings = host.Settings();
    TProduct product;
    product.program = host.ExpandProductPath(settings.Read(Keys::RunningProcess), settings.Read(Keys::TargetDir),
                                             settings.Read(Keys::SharedDir), settings.Read(Keys::AuxiliaryDir));
    product.wasRunning = host.ProgramRunning(product.program);
    const std::string methodText = settings.Read(Keys::ShutDownMethod);
    host.RunLog("Shut Down Process() - START  (" + product.program + ")  Method: " + methodText);
    const TShutDown method = ShutDownOf(methodText);
    if (method == TShutDown::Notice)
        product.ended = WaitUntilEnded(host, state, product.program, CloseRequest(settings, product.program, host));
    Mark(host, 8);
    if (method == TShutDown::Close || method == TShutDown::Quit || method == TShutDown::Terminate)
        host.StopProgram(product.program, method);
    if (product.ended && method != TShutDown::DontShutDown)
        product.ended = WaitUntilEnded(host, state, product.program, std::nullopt);
    Mark(host, 9);
    host.RunLog(product.ended ? "Shut Down Process() - END" : "Shut Down Process() - ABANDONED, the agent ends");
    return product;
}

bool RunNewSetup(TInstallHost& host, TAgentState& state, const std::string& setupFile)
{
    const TAgentSettings& settings = host.Settings();
    state.AgentStatus = AgentRunningSetup;
    host.Notify(NotifySetupRun, StepStarts);
    Mark(host, 10);
    const bool succeeded = host.RunSetup(setupFile, "/OriginalInfoFile=\"" + host.InfoFilePath() + "\"",
                                         !settings.Read(Keys::BackgroundUpdate));
    Mark(host, 11);
    host.Notify(NotifySetupRun, StepEnds);
    if (succeeded)
        settings.Write(Keys::VersionOriginal, settings.Read(Keys::VersionNew));
    return succeeded;
}

// The finish notice, or the restart question, after a successful setup; then the stopped
// program is started again when it is to be, also after a failed setup.
void FinishAndRestart(TInstallHost& host, const TAgentState& state, const TProduct& product, bool succeeded)
{
    const TAgentSettings& settings = host.Settings();
    const bool stopped = product.wasRunning && !host.ProgramRunning(product.program);
    const bool restart = settings.Read(Keys::RestartProcess) && stopped;
    const std::string text = settings.MessageText("s16");
    bool answer = true;
    if (succeeded && (settings.Read(Keys::InformFinish) || state.InteractiveCheck == InteractiveRunning)) {
        if (restart)
            answer = host.ShowBox({TBoxKind::Confirm, 1, settings.Read(Keys::ConfirmCaption),
                                   ReleaseText(settings, text + settings.MessageText("s17"))});
        else
            host.ShowBox({TBoxKind::Warning, 1, settings.Read(Keys::AttentionCaption), ReleaseText(settings, text)});
    }
    Mark(host, 12);
    host.DebugBare(BoolText(restart) + " " + BoolText(answer) + " >" + product.program + "<");
    if (restart && answer)
        host.StartProgram(product.program);
}

// The fetched setup file is removed once it has run, and also when the user declined it or the
// product did not stop.
bool InstallUpdate(TInstallHost& host, TAgentState& state, const std::string& fileName)
{
    if (!UpdateFileFetched(host, state, fileName))
        return false;
    const std::string setupFile = host.AgentFolder() + fileName;
    std::optional<TProduct> product;
    bool succeeded = false;
    if (InstallAgreed(host, state)) {
        product = StopProduct(host, state);
        if (product->ended)
            succeeded = RunNewSetup(host, state, setupFile);
    }
    host.RemoveFile(setupFile);
    if (product && product->ended)
        FinishAndRestart(host, state, *product, succeeded);
    return succeeded;
}

} // namespace

TShutDown ShutDownOf(const std::string& methodText)
{
    if (methodText == "Issue a Message Box")
        return TShutDown::Notice;
    if (methodText == "Using WM_CLOSE")
        return TShutDown::Close;
    if (methodText == "Using WM_QUIT")
        return TShutDown::Quit;
    if (methodText == "Using Terminate Process")
        return TShutDown::Terminate;
    if (methodText == "Don't Shut Down")
        return TShutDown::DontShutDown;
    return TShutDown::WaitOnly;
}

bool PerformAutoUpdate(TInstallHost& host, TAgentState& state)
{
    host.RunLog(LogName + "START");
    Mark(host, 4);
    bool succeeded = false;
    if (const std::optional<std::string> fileName = UpdateFileName(host, state); fileName && DownloadAgreed(host, state))
        succeeded = InstallUpdate(host, state, *fileName);
    Mark(host, 13);
    host.RunLog(LogName + "END    Result=" + BoolText(succeeded));
    return succeeded;
}

void ReStartAutoUpdateExe(TInstallHost& host, const TAgentState& state)
{
    host.RunLog(".. ReStartAutoUpdateExe() - Start");
    if (state.QuitCountdown <= 0) {
        const std::string program = host.AgentFolder() + host.AgentFileName();
        const std::string parameters = "/_ZZ=99 /WAIT=10 /TRANSIENT=" + host.OverrideList();
        host.RunLog(".. WinExec - " + program + " " + parameters);
        host.StartHidden(program, parameters);
        host.Wait(HandOverMs);
        host.RunLog(".. PostMessage(WM_DESTROY)");
        host.EndAgent();
    }
    host.RunLog(".. ReStartAutoUpdateExe() - End");
}
