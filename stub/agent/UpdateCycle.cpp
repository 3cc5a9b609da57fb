#include "UpdateCycle.h"

#include "Utils.h"

void TUpdateCycle::Tick()
{
    if (state_.TickBusy)
        return;
    state_.TickBusy = true;
    if (state_.JustDownloadInfoFile)
        JustDownloadInfoFile();
    else
        ConsiderProbe();
    state_.AgentStatus = AgentIdle;
    state_.TickBusy = false;
}

bool TUpdateCycle::CheckTestMode(bool force)
{
    const std::uint32_t now = host_.TickCount();
    if (TestModeReadDue(force, now, state_.LastTestModeCheck)) {
        const TTestModeValues values = host_.ReadTestModeValues();
        state_.TestMode = TestModeOn(values, host_.LocalNow());
        state_.TestModeURL = values.testModeURL;
    }
    state_.LastTestModeCheck = now;
    return state_.TestMode;
}

void TUpdateCycle::Notify(std::int32_t code, std::int64_t value)
{
    if (const auto post = NotificationFor(state_.NotifyTarget, code, value))
        host_.Post(*post);
}

TShotTime TUpdateCycle::ShotTimeStatus()
{
    const TAgentSettings& settings = host_.Settings();
    return ::ShotTimeStatus(state_, settings.Read(Keys::ProbeSecondsInterval), settings.Read(Keys::ProbeSecondsLast),
                            SecondsNow());
}

bool TUpdateCycle::AskBeforeCheck()
{
    const TAgentSettings& settings = host_.Settings();
    const bool testMode = CheckTestMode(true);
    const std::string location = testMode ? state_.TestModeURL : host_.AgentLocation();
    const TAskTexts texts{settings.MessageText("s22"), settings.MessageText("s23"), settings.MessageText("s24"),
                          settings.Read(Keys::OriginalProgramName)};
    return host_.ShowBox({TBoxKind::Confirm, 1, settings.Read(Keys::ConfirmCaption),
                          AskBeforeCheckQuestion(location, testMode, texts)});
}

void TUpdateCycle::PerformShot()
{
    host_.Debug(" Fire  " + AgentSecondsText(SecondsNow()));
    CheckTestMode(true);
    state_.AgentStatus = AgentFetchingInfo;
    const TInfoFetch info = FetchInfoFile();
    host_.Settings().Write(Keys::ProbeSecondsLast, SecondsNow());
    const TCheckCode code = GetOkToPerformAU(info.fetched);
    const bool acted = code == CheckOk;
    if (acted)
        ActOnRelease();
    if (state_.InteractiveCheck == InteractiveRunning) {
        host_.EndInteractiveWait();
        if (!acted)
            ReportInteractiveCheck(info.errorText, code);
    }
}

TCheckCode TUpdateCycle::GetOkToPerformAU(bool infoFetched)
{
    TCheckCode code =
        ChecksPassedBeforeSize(infoFetched, ReleaseFactsOf(host_.Settings()), state_.InteractiveCheck, SecondsNow());
    if (code == CheckSizeMismatch && SizeCheckPasses())
        code = CheckOk;
    host_.Debug(" GetOkToPerformAU=" + std::to_string(code));
    host_.RunLog("GetOkToPerformAU = " + std::to_string(code) + " - " + CheckReason(code));
    return code;
}

void TUpdateCycle::JustDownloadInfoFile()
{
    host_.DebugBare("-------------- JustDownloadInfoFile ---------------");
    state_.JustDownloadInfoFile = false;
    // Command 7 answers "fetching the INFO file" here too: the fetch is the same as a probe's.
    state_.AgentStatus = AgentFetchingInfo;
    FetchInfoFile();
}

void TUpdateCycle::ConsiderProbe()
{
    const TAgentSettings& settings = host_.Settings();
    host_.SetMessageFont(settings.Read(Keys::FontName), settings.Read(Keys::FontSize), settings.Read(Keys::CharSet));
    state_.AgentStatus = AgentIdle;
    CountTick();
    if (state_.AutoUpdateTimerCount < 1)
        return;
    CheckTestMode(false);
    TShotTime status = ShotTimeStatus();
    host_.Debug(" ShotTimeStatus=" + std::to_string(status));
    if (status == ShotOncePerRun)
        state_.AutoProbe = false;
    const bool ask = state_.InteractiveCheck == InteractiveRunning || settings.Read(Keys::AskBeforeCheck);
    if (status != ShotNotNow && ask && !AskBeforeCheck())
        status = ShotNotNow;
    if (status != ShotNotNow)
        PerformShot();
    if (state_.InteractiveCheck == InteractiveRunning)
        state_.InteractiveCheck = InteractiveNone;
}

void TUpdateCycle::CountTick()
{
    if (state_.InteractiveCheck == InteractiveRequested)
        state_.InteractiveCheck = InteractiveRunning;
    if (state_.InteractiveCheck == InteractiveRunning)
        state_.AutoUpdateTimerCount = 0;
    if (QuitCountdownRunsOut(state_))
        host_.PostQuit();
    ++state_.AutoUpdateTimerCount;
    host_.Debug(" AutoUpdateTimerCount=" + std::to_string(state_.AutoUpdateTimerCount));
}

TInfoFetch TUpdateCycle::FetchInfoFile()
{
    Notify(NotifyInfoFile, StepStarts);
    const TInfoFetch info = host_.FetchInfoFile(host_.AgentLocation());
    Notify(NotifyInfoFile, StepEnds);
    return info;
}

bool TUpdateCycle::SizeCheckPasses()
{
    const TSizeCheck check = SizeCheckOf(host_.Settings(), state_.TestMode, state_.TestModeURL);
    std::string lastPath = check.localPath;
    std::int64_t actual = UnreachableSize;
    if (const auto size = host_.LocalFileSize(check.localPath)) {
        actual = *size;
    } else if (!state_.TestMode && host_.InternetConnected().connected) {
        lastPath = check.webAddress;
        actual = host_.HttpFileSize(check.webAddress);
    }
    if (SizeWithinTolerance(actual, check.expected))
        return true;
    host_.RunLog("  InfoSize=" + std::to_string(check.expected));
    host_.RunLog("  HttpSize=" + std::to_string(actual));
    host_.RunLog("  URL=" + lastPath);
    return false;
}

void TUpdateCycle::ActOnRelease()
{
    const TAgentSettings& settings = host_.Settings();
    host_.Debug(" ==== PerformShot-1 ====");
    settings.Write(Keys::ReAskSecondsLast, SecondsNow());
    settings.Write(Keys::OriginalStamp, settings.Read(Keys::NewStamp));
    if (settings.Read(Keys::AutoInform) == 1)
        host_.PerformAutoInform();
    else if (host_.PerformAutoUpdate())
        host_.ReStartAutoUpdateExe();
    host_.Debug(" ==== PerformShot-2 ====");
}

void TUpdateCycle::ReportInteractiveCheck(const std::string& infoError, TCheckCode code)
{
    const TAgentHost::TConnection connection = host_.InternetConnected();
    host_.Debug(" TestMode=" + BoolText(state_.TestMode) + " InternetConnected=" + BoolText(connection.connected));
    const TInteractiveFacts facts{state_.TestMode, connection.connected, connection.netError, infoError,
                                  host_.DeveloperMode(), code};
    host_.ShowBox(InteractiveCheckBox(facts, host_.Settings()));
}

std::int64_t TUpdateCycle::SecondsNow() { return AgentSecondsOf(host_.LocalNow()); }
