#include "UpdateDecision.h"

#include "AgentTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

constexpr const char* Release = "http://127.0.0.1:8080/release";
constexpr const char* SetupAddress = "http://127.0.0.1:8080/release/setup.exe";

// An installed version 5 and a release 6 of 5,000 bytes that the server announces: every check
// passes until a case changes something.
void SetUpRelease(TScriptedHost& host)
{
    TMemorySettings& s = host.settings;
    s.Set(Keys::VersionOriginal, "5");
    s.Set(Keys::OriginalStamp, "10");
    s.Set(Keys::VersionNew, "6");
    s.Set(Keys::NewStamp, "11");
    s.Set(Keys::DownloadURL_UPDATE, Release);
    s.Set(Keys::NameOfUpdateFile, "setup.exe");
    s.Set(Keys::SizeOfUpdateFile, "5000");
    host.webSizes[SetupAddress] = 5000;
}

TEST(UpdateDecision, EachReasonIsTheFirstCheckThatFailed)
{
    constexpr std::int64_t hour = 3600;
    const struct {
        const char* name;
        std::function<void(TScriptedHost&, TAgentState&)> change;
        bool infoFetched;
        int code;
    } cases[] = {
        {"all pass", [](TScriptedHost&, TAgentState&) {}, true, CheckOk},
        {"INFO file missing", [](TScriptedHost&, TAgentState&) {}, false, CheckInfoMissing},
        {"no ORIGINAL file", [](TScriptedHost& h, TAgentState&) { h.settings.Set(Keys::VersionOriginal, ""); }, true,
         CheckNoOriginal},
        {"VersionOriginal 0", [](TScriptedHost& h, TAgentState&) { h.settings.Set(Keys::VersionOriginal, "0"); }, true,
         CheckNoOriginal},
        {"VersionOriginal not a number",
         [](TScriptedHost& h, TAgentState&) { h.settings.Set(Keys::VersionOriginal, "five"); }, true, CheckNoOriginal},
        {"same stamp, never re-ask", [](TScriptedHost& h, TAgentState&) { h.settings.Set(Keys::NewStamp, "10"); },
         true, CheckTooEarly},
        {"same stamp, re-ask time not come",
         [](TScriptedHost& h, TAgentState&) {
             h.settings.Set(Keys::NewStamp, "10");
             h.settings.Set(Keys::ReAskSecondsInterval, std::to_string(hour));
             h.settings.Set(Keys::ReAskSecondsLast, std::to_string(h.SecondsNow() - hour));
         },
         true, CheckTooEarly},
        {"same stamp, re-ask time come",
         [](TScriptedHost& h, TAgentState&) {
             h.settings.Set(Keys::NewStamp, "10");
             h.settings.Set(Keys::ReAskSecondsInterval, std::to_string(hour));
             h.settings.Set(Keys::ReAskSecondsLast, std::to_string(h.SecondsNow() - hour - 1));
         },
         true, CheckOk},
        {"same stamp, re-ask last far in the future",
         [](TScriptedHost& h, TAgentState&) {
             h.settings.Set(Keys::NewStamp, "10");
             h.settings.Set(Keys::ReAskSecondsInterval, "3600");
             h.settings.Set(Keys::ReAskSecondsLast, "9223372036854775807");
         },
         true, CheckTooEarly},
        {"same stamp, interactive check",
         [](TScriptedHost& h, TAgentState& state) {
             h.settings.Set(Keys::NewStamp, "10");
             state.InteractiveCheck = InteractiveRunning;
         },
         true, CheckOk},
        {"versions 5 and 5", [](TScriptedHost& h, TAgentState&) { h.settings.Set(Keys::VersionNew, "5"); }, true,
         CheckNotNewer},
        {"release older", [](TScriptedHost& h, TAgentState&) { h.settings.Set(Keys::VersionNew, "-6"); }, true,
         CheckNotNewer},
        {"valid for 4,5", [](TScriptedHost& h, TAgentState&) { h.settings.Set(Keys::ValidVersions, "4,5"); }, true,
         CheckOk},
        {"valid for 4, 5", [](TScriptedHost& h, TAgentState&) { h.settings.Set(Keys::ValidVersions, "4, 5"); }, true,
         CheckNotValidFor},
        {"valid for 15", [](TScriptedHost& h, TAgentState&) { h.settings.Set(Keys::ValidVersions, "15,55"); }, true,
         CheckNotValidFor},
        {"size off by 100", [](TScriptedHost& h, TAgentState&) { h.webSizes[SetupAddress] = 5100; }, true,
         CheckSizeMismatch},
        {"size off by -100", [](TScriptedHost& h, TAgentState&) { h.webSizes[SetupAddress] = 4900; }, true,
         CheckSizeMismatch},
        {"size off by 99", [](TScriptedHost& h, TAgentState&) { h.webSizes[SetupAddress] = 4901; }, true, CheckOk},
        {"unreachable file, announced size",
         [](TScriptedHost& h, TAgentState&) { h.webSizes.erase(SetupAddress); }, true, CheckSizeMismatch},
        {"unreachable file, size 0",
         [](TScriptedHost& h, TAgentState&) {
             h.webSizes.erase(SetupAddress);
             h.settings.Set(Keys::SizeOfUpdateFile, "");
         },
         true, CheckOk},
        {"no connection: the size is not asked",
         [](TScriptedHost& h, TAgentState&) { h.connected = false; }, true, CheckSizeMismatch},
        {"hostile INTMIN size", [](TScriptedHost& h, TAgentState&) { h.settings.Set(Keys::SizeOfUpdateFile, "-2147483648"); },
         true, CheckSizeMismatch},
        {"only the file-name part of the name",
         [](TScriptedHost& h, TAgentState&) { h.settings.Set(Keys::NameOfUpdateFile, "..\\..\\bin\\setup.exe"); }, true,
         CheckOk},
        {"inform mode measures the INFORM file",
         [](TScriptedHost& h, TAgentState&) {
             h.settings.Set(Keys::AutoInform, "01");
             h.settings.Set(Keys::NameOfInformFile, "news.inform");
             h.settings.Set(Keys::SizeOfInformFile, "700");
             h.webSizes[std::string(Release) + "/news.inform"] = 650;
         },
         true, CheckOk},
        {"a file beside the release folder wins over the server",
         [](TScriptedHost& h, TAgentState&) {
             h.settings.Set(Keys::DownloadURL_UPDATE, "D:\\release");
             h.localFiles["D:\\release\\setup.exe"] = 5050;
         },
         true, CheckOk},
        {"test mode: the test folder, never the server",
         [](TScriptedHost&, TAgentState& state) {
             state.TestMode = true;
             state.TestModeURL = "C:\\test";
         },
         true, CheckSizeMismatch},
        {"test mode with the file in the test folder",
         [](TScriptedHost& h, TAgentState& state) {
             state.TestMode = true;
             state.TestModeURL = "C:\\test";
             h.localFiles["C:\\test\\setup.exe"] = 5000;
         },
         true, CheckOk},
    };
    for (const auto& c : cases) {
        TScriptedHost host;
        TAgentState state;
        SetUpRelease(host);
        c.change(host, state);
        TUpdateCycle cycle(state, host);
        const int code = cycle.GetOkToPerformAU(c.infoFetched);
        EXPECT_EQ(code, c.code) << c.name;
        ASSERT_FALSE(host.runLog.empty()) << c.name;
        EXPECT_EQ(host.runLog.back(), "GetOkToPerformAU = " + std::to_string(c.code) + " - " + CheckReason(c.code))
            << c.name;
        if (state.TestMode) {
            EXPECT_EQ(host.Count(std::string("size ") + SetupAddress), 0) << c.name << ": no network in test mode";
        }
    }
}

TEST(UpdateDecision, ReasonTexts)
{
    const char* reasons[] = {"Error downloading .INFO file",
                             "Error reading .ORIGINAL file",
                             "Too early for retesting",
                             "New version is not higher then old version",
                             "\"Valid for version\" mismatch",
                             "Download file size error",
                             "OK"};
    for (int code = 0; code <= CheckOk; ++code)
        EXPECT_EQ(CheckReason(code), reasons[code]);
    EXPECT_EQ(CheckReason(7), "");
    EXPECT_EQ(CheckReason(-1), "");
}

TEST(UpdateDecision, AFailedSizeCheckLogsTheSizesAndThePath)
{
    const struct {
        const char* name;
        bool connected;
        std::string httpLine;
        std::string urlLine;
    } cases[] = {
        {"asked the server", true, "  HttpSize=5100", std::string("  URL=") + SetupAddress},
        {"no connection", false, "  HttpSize=-1", std::string("  URL=") + Release + "\\setup.exe"},
    };
    for (const auto& c : cases) {
        TScriptedHost host;
        TAgentState state;
        SetUpRelease(host);
        host.webSizes[SetupAddress] = 5100;
        host.connected = c.connected;
        TUpdateCycle(state, host).GetOkToPerformAU(true);
        const std::vector<std::string> expected = {"  InfoSize=5000", c.httpLine, c.urlLine,
                                                   "GetOkToPerformAU = 5 - Download file size error"};
        EXPECT_EQ(host.runLog, expected) << c.name;
    }
}

TEST(UpdateDecision, ShotTimeStatus)
{
    const std::int64_t now = 3'900'000'000;
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* name;
        bool autoProbe, forceShot, testMode;
        std::int64_t interval, last;
        TShotTime status;
    } cases[] = {
        {"once per run, due", true, false, false, 0, 0, ShotOncePerRun},
        {"once per run, already done", false, false, false, 0, 0, ShotNotNow},
        {"once per run, last in the future", true, false, false, 0, now + 10, ShotNotNow},
        {"hour, an hour and a second ago", true, false, false, 3600, now - 3601, ShotDue},
        {"hour, exactly an hour ago", true, false, false, 3600, now - 3600, ShotDue},
        {"hour, a second early", true, false, false, 3600, now - 3599, ShotNotNow},
        {"no automatic probe", true, false, false, -1, 0, ShotNotNow},
        {"no automatic probe, asked", true, true, false, -1, 0, ShotDue},
        {"other negative intervals: every tick", true, false, false, -5, now, ShotDue},
        {"asked after the one probe of the run", false, true, false, 0, now, ShotDue},
        {"asked when the one probe of the run is due", true, true, false, 0, now, ShotOncePerRun},
        {"asked before the one probe of the run is due", true, true, false, 0, now + 10, ShotDue},
        {"asked in test mode, once per run not yet due", true, true, true, 0, now - 4, ShotDue},
        {"asked with an hour interval due", true, true, false, 3600, now - 3600, ShotDue},
        {"test mode: five seconds", true, false, true, 3600, now - 5, ShotDue},
        {"test mode: four seconds", true, false, true, 3600, now - 4, ShotNotNow},
        {"test mode, once per run", true, false, true, 0, now - 5, ShotOncePerRun},
        {"test mode, no automatic probe", true, false, true, -1, 0, ShotNotNow},
        {"last at the end of time", true, false, false, 3600, max, ShotNotNow},
        {"interval at the end of time", true, false, false, max, now, ShotNotNow},
    };
    for (const auto& c : cases) {
        TAgentState state;
        state.AutoProbe = c.autoProbe;
        state.ForceShot = c.forceShot;
        state.TestMode = c.testMode;
        EXPECT_EQ(ShotTimeStatus(state, c.interval, c.last, now), c.status) << c.name;
        EXPECT_FALSE(state.ForceShot) << c.name;
        EXPECT_EQ(state.AutoProbe, c.autoProbe) << c.name << ": the tick clears it, not the status";
    }
}

TEST(UpdateDecision, TestModeHoldsForTheDayItNames)
{
    const TDateTime today = EncodeDateTime({2026, 12, 12, 23, 59, 0});
    const struct {
        TTestModeValues values;
        bool on;
    } cases[] = {
        {{"1", "12-DEC-2026", "C:\\test"}, true},
        {{"1", "11-DEC-2026", "C:\\test"}, false},
        {{"1", "12-dec-2026", ""}, false},
        {{"1", "", ""}, false},
        {{"0", "12-DEC-2026", ""}, false},
        {{"TRUE", "12-DEC-2026", ""}, false},
        {{"1 ", "12-DEC-2026", ""}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestModeOn(c.values, today), c.on) << c.values.testMode << " " << c.values.testModeDate;
}

TEST(UpdateDecision, TheRegistryIsReadOnlyWhenForcedOrAfterThirtyQuietSeconds)
{
    EXPECT_TRUE(TestModeReadDue(true, 100, 100));
    EXPECT_FALSE(TestModeReadDue(false, 30'100, 100));
    EXPECT_TRUE(TestModeReadDue(false, 30'101, 100));
    EXPECT_TRUE(TestModeReadDue(false, 0x00010000, 0xFFFF0000)) << "the tick count wrapped";
    EXPECT_FALSE(TestModeReadDue(false, 0x00000100, 0xFFFFF000));

    TScriptedHost host;
    TAgentState state;
    TUpdateCycle cycle(state, host);
    host.registry = {"1", DateText(host.now), "C:\\test"};
    EXPECT_TRUE(cycle.CheckTestMode(true));
    EXPECT_EQ(state.TestModeURL, "C:\\test");
    host.registry = {"0", "", ""};
    // Calls every ten seconds keep the last check fresh, so the registry is not read again.
    for (int i = 0; i < 10; ++i) {
        host.PassSeconds(10);
        EXPECT_TRUE(cycle.CheckTestMode(false));
    }
    EXPECT_EQ(host.registryReads, 1);
    host.PassSeconds(31);
    EXPECT_FALSE(cycle.CheckTestMode(false));
    EXPECT_EQ(host.registryReads, 2);
    EXPECT_EQ(state.TestModeURL, "");
}

TEST(UpdateDecision, AskBeforeCheckQuestion)
{
    const TAskTexts texts{"Check PROG_NAME", " over the internet", " now?", "Calc"};
    const std::string note = "<P><P><T><B>PLEASE NOTE</B> - You are now running in <B>Test Mode</B>!";
    const struct {
        const char* location;
        bool testMode;
        std::string question;
    } cases[] = {
        {"http://127.0.0.1/release", false, "Check Calc over the internet now?"},
        {"\\\\server\\release", false, "Check Calc over the internet now?"},
        {"C:\\test", true, "Check Calc now?" + note},
        {"C", false, "Check Calc now?"},
        {"", false, "Check Calc now?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AskBeforeCheckQuestion(c.location, c.testMode, texts), c.question)
            << c.location;
    EXPECT_EQ(AskBeforeCheckQuestion("http://x", false, {"PROG_NAME ", "PROG_NAME ", "PROG_NAME", "A"}), "A A A");
}

TEST(UpdateDecision, TheBoxThatEndsAnInteractiveCheck)
{
    TOverrides overrides;
    TMemorySettings settings(overrides);
    settings.SetMessage("s2", "No connection.");
    settings.SetMessage("s21", "Nothing new.");
    settings.Set(Keys::ErrorCaption, "Fehler");
    const struct {
        const char* name;
        TInteractiveFacts facts;
        TBoxKind kind;
        int headingMode;
        std::string caption;
        std::string text;
    } cases[] = {
        {"no connection", {false, false, "offline", "", false, 0}, TBoxKind::Error, 0, "Fehler",
         "No connection.<P><P>offline"},
        {"no connection, no detail", {false, false, "", "", false, 0}, TBoxKind::Error, 0, "Fehler", "No connection."},
        {"INFO error", {false, true, "", "404 page", false, 0}, TBoxKind::Error, 0, "Fehler", "404 page"},
        {"nothing new", {false, true, "", "", false, 3}, TBoxKind::Warning, 1, "Attention", "Nothing new."},
        {"nothing new, developer", {false, true, "", "", true, 3}, TBoxKind::Warning, 1, "Attention",
         "Nothing new.<P><P>(3 - New version is not higher then old version)   "},
        {"test mode needs no connection", {true, false, "offline", "gone", false, 0}, TBoxKind::Warning, 1,
         "Attention", "Nothing new."},
    };
    for (const auto& c : cases) {
        const TAgentBox box = InteractiveCheckBox(c.facts, settings);
        EXPECT_EQ(box.kind, c.kind) << c.name;
        EXPECT_EQ(box.headingMode, c.headingMode) << c.name;
        EXPECT_EQ(box.caption, c.caption) << c.name;
        EXPECT_EQ(box.text, c.text) << c.name;
    }
}

TEST(UpdateDecision, InfoFetchOutcome)
{
    const struct {
        const char* name;
        const char* errorText;
        bool contentEmpty;
        const char* errorPage;
        bool fetched;
        const char* finalError;
        int pageChecks;
    } cases[] = {
        {"content", "", false, "", true, "", 1},
        {"empty content", "", true, "", false, "", 0},
        {"error page", "", false, "Server error page: http://x/a.info", false, "Server error page: http://x/a.info", 1},
        {"download error", "Unable to open Internet Connection: http://x", false, "", false,
         "Unable to open Internet Connection: http://x", 0},
        {"error text starting with 3", "3 moved", false, "", false, "", 0},
        {"error page starting with 3", "", false, "302 page", false, "", 1},
    };
    for (const auto& c : cases) {
        int pageChecks = 0;
        const TInfoFetch outcome = InfoFetchOutcome(c.errorText, c.contentEmpty, [&] {
            ++pageChecks;
            return std::string(c.errorPage);
        });
        EXPECT_EQ(outcome.fetched, c.fetched) << c.name;
        EXPECT_EQ(outcome.errorText, c.finalError) << c.name;
        EXPECT_EQ(pageChecks, c.pageChecks) << c.name;
    }
}

TEST(UpdateDecision, DownloadFailureNotice)
{
    TOverrides overrides;
    TMemorySettings settings(overrides);
    settings.SetMessage("s5", "Kein Download!");
    EXPECT_EQ(DownloadFailureNotice("D:\\rel\\setup.exe", true, settings), "File Download Aborted!");
    EXPECT_EQ(DownloadFailureNotice("D:\\rel\\setup.exe", false, settings), "D:\\rel\\setup.exe<P><P>File not Found!");
    EXPECT_EQ(DownloadFailureNotice("\\\\srv\\rel\\setup.exe", false, settings),
              "\\\\srv\\rel\\setup.exe<P><P>File not Found!");
    EXPECT_EQ(DownloadFailureNotice("http://h/setup.exe", false, settings), "http://h/setup.exe<P><P>Kein Download!");
}

TEST(UpdateDecision, StartTimerCount)
{
    EXPECT_EQ(StartTimerCount(-1), -3);
    EXPECT_EQ(StartTimerCount(0), 0);
    EXPECT_EQ(StartTimerCount(7), -7);
    EXPECT_EQ(StartTimerCount(std::numeric_limits<std::int64_t>::max()), -std::numeric_limits<std::int32_t>::max());
}

TEST(UpdateDecision, DownloadNamesThatWouldHitTheAgentsOwnFilesAreRefused)
{
    const std::vector<std::string> own = {"Agent.exe", "X_Agent.exe", "product.original", "product.info",
                                          "X_Agent.exe.log"};
    const struct {
        const char* name;
        bool storable;
    } cases[] = {
        {"Setup.exe", true},       {"news.inform", true},      {"", false},
        {".", false},              {"..", false},              {"sub\\Setup.exe", false},
        {"C:Setup.exe", false},    {"a/b", false},             {"product.original", false},
        {"PRODUCT.INFO", false},   {"x_agent.exe", false},     {"Agent.exe", false},
        {"X_Agent.exe.log", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsStorableDownloadName(c.name, own), c.storable) << c.name;
}

TEST(UpdateDecision, TheDownloadWindowShowsForAnUpdateTheUserWasAskedAbout)
{
    EXPECT_TRUE(DownloadWindowShown(AgentUpdateFile, true, InteractiveNone));
    EXPECT_TRUE(DownloadWindowShown(AgentUpdateFile, true, InteractiveRequested));
    EXPECT_FALSE(DownloadWindowShown(AgentUpdateFile, true, InteractiveRunning));
    EXPECT_FALSE(DownloadWindowShown(AgentUpdateFile, false, InteractiveNone));
    EXPECT_FALSE(DownloadWindowShown(AgentInformFile, true, InteractiveNone));
    EXPECT_FALSE(DownloadWindowShown(AgentInfoFile, true, InteractiveNone));
    EXPECT_STREQ(DownloadStatusKey(AgentInfoFile), "s31");
    EXPECT_STREQ(DownloadStatusKey(AgentUpdateFile), "s32");
    EXPECT_STREQ(DownloadStatusKey(AgentInformFile), "s33");
}

} // namespace
