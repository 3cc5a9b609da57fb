#include "UpdateInstall.h"

#include "AgentCommands.h"
#include "AgentTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

const std::string Location = "http://127.0.0.1:8080/release";
const std::string AgentFolder = "C:\\Product\\";
const std::string Program = "C:\\Product\\Product.exe";

// The installation's system as a script: whether the fetch and the setup pass, how long the
// product goes on running, what the user answers; every step recorded in order.
class TScriptedInstallHost : public TInstallHost {
public:
    TOverrides overrides;
    TMemorySettings settings{overrides};
    bool fetchPasses = true;
    bool setupSucceeds = true;
    // Checks of the product that still find it running; negative: it never ends.
    int runningChecks = 0;
    // Answers to the questions in order; Yes once they are used up.
    std::vector<bool> answers;
    // Run when a box is shown or a wait dispatches messages, the way a control message reaches
    // the agent there.
    std::function<void()> duringBox;
    std::function<void()> duringWait;

    std::vector<std::string> events;
    std::vector<std::string> debug;
    std::vector<std::string> runLog;
    std::vector<TAgentBox> boxes;

    const TAgentSettings& Settings() const override { return settings; }
    void Debug(const std::string& text) override { debug.push_back("<pid>" + text); }
    void DebugBare(const std::string& text) override { debug.push_back(text); }
    void RunLog(const std::string& text) override { runLog.push_back(text); }
    bool ShowBox(const TAgentBox& box) override
    {
        boxes.push_back(box);
        events.push_back(box.kind == TBoxKind::Confirm ? "ask" : box.kind == TBoxKind::Warning ? "notice" : "error");
        if (duringBox)
            duringBox();
        if (box.kind != TBoxKind::Confirm || answers.empty())
            return true;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void Wait(std::int32_t ms) override
    {
        events.push_back("wait " + std::to_string(ms));
        if (duringWait)
            duringWait();
    }
    void Notify(std::int32_t code, std::int64_t value) override
    {
        events.push_back("notify " + std::to_string(code) + "/" + std::to_string(value));
    }
    void PostQuit() override { events.push_back("quit"); }
    bool FetchUpdateFile(const std::string& location, const std::string& fileName) override
    {
        events.push_back("fetch " + location + " " + fileName);
        return fetchPasses;
    }
    std::string AgentFolder() override { return ::AgentFolder; }
    std::string InfoFilePath() override { return "C:\\Product\\product.info"; }
    std::string ExpandProductPath(const std::string& path, const std::string& targetDir, const std::string& sharedDir,
                                  const std::string& auxiliaryDir) override
    {
        events.push_back("expand " + path + " " + targetDir + "|" + sharedDir + "|" + auxiliaryDir);
        return path.empty() ? "" : Program;
    }
    bool ProgramRunning(const std::string& program) override
    {
        if (program.empty() || runningChecks == 0)
            return false;
        if (runningChecks > 0)
            --runningChecks;
        return true;
    }
    void StopProgram(const std::string& program, TShutDown method) override
    {
        events.push_back("stop " + program + " " + std::to_string(static_cast<int>(method)));
    }
    void StartProgram(const std::string& program) override { events.push_back("start " + program); }
    bool RunSetup(const std::string& setupFile, const std::string& engineParameter, bool foreground) override
    {
        events.push_back("setup " + setupFile + " " + engineParameter + (foreground ? " shown" : " hidden"));
        return setupSucceeds;
    }
    void RemoveFile(const std::string& path) override { events.push_back("remove " + path); }
    std::string AgentFileName() override { return "Agent.exe"; }
    std::string OverrideList() override { return overrides.ListText(); }
    void StartHidden(const std::string& program, const std::string& parameters) override
    {
        events.push_back("start hidden " + program + " " + parameters);
    }
    void EndAgent() override { events.push_back("end agent"); }

    bool Has(const std::string& event) const { return std::count(events.begin(), events.end(), event) > 0; }
    bool HasPrefix(const std::string& prefix) const
    {
        return std::any_of(events.begin(), events.end(), [&](const std::string& e) { return e.starts_with(prefix); });
    }
    std::vector<std::string> Only(const std::set<std::string>& prefixes) const
    {
        std::vector<std::string> kept;
        for (const std::string& e : events)
            if (std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return e.starts_with(p); }))
                kept.push_back(e);
        return kept;
    }
};

struct TInstall {
    TScriptedInstallHost host;
    TAgentState state;
    bool result = false;

    TInstall()
    {
        Set(Keys::DownloadURL_UPDATE, Location);
        Set(Keys::NameOfUpdateFile, "Setup.exe");
        Set(Keys::VersionNew, "7");
        Set(Keys::NewProgramName, "Calc");
        host.settings.Set(Keys::VersionOriginal, "5");
        for (const char* name : {"s11", "s12", "s13", "s14", "s15", "s16", "s17", "s18", "s19", "s20"})
            host.settings.SetMessage(name, std::string(name) + "[PROG_NAME]");
    }
    void Set(const TSettingKey& key, const std::string& text) { host.settings.Set(key, text); }
    void On(const TSwitchKey& key) { host.settings.Set(key, "1"); }
    bool Run()
    {
        result = PerformAutoUpdate(host, state);
        return result;
    }
    std::string VersionOriginal() const { return host.settings.Stored(Keys::VersionOriginal); }
};

const std::string SetupFile = AgentFolder + "Setup.exe";
const std::string SetupRun = "setup " + SetupFile + " /OriginalInfoFile=\"C:\\Product\\product.info\" shown";

TEST(PerformAutoUpdate, AQuietReleaseIsFetchedInstalledRecordedAndItsFileRemovedInOrder)
{
    TInstall run;
    run.Set(Keys::RunningProcess, "<TargetDir>\\Product.exe");
    run.Set(Keys::TargetDir, "C:\\Product");
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(run.host.events,
              (std::vector<std::string>{"notify 41/1", "fetch " + Location + " Setup.exe", "notify 41/2",
                                        "expand <TargetDir>\\Product.exe C:\\Product||", "notify 42/1", SetupRun,
                                        "notify 42/2", "remove " + SetupFile}));
    EXPECT_EQ(run.VersionOriginal(), "7");
    EXPECT_EQ(run.state.AgentStatus, AgentRunningSetup);
    EXPECT_TRUE(run.host.boxes.empty());
    EXPECT_EQ(run.host.runLog.front(), "PerformAutoUpdate() - START");
    EXPECT_EQ(run.host.runLog.back(), "PerformAutoUpdate() - END    Result=TRUE");
    std::vector<std::string> marks;
    for (const std::string& line : run.host.debug)
        if (line.starts_with("<pid> ==== PerformAutoUpdate-"))
            marks.push_back(line.substr(29, line.size() - 29 - 5));
    EXPECT_EQ(marks, (std::vector<std::string>{"4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}));
}

TEST(PerformAutoUpdate, TheDownloadTextAsAQuestionOrAMandatoryNotice)
{
    struct TCase {
        bool force, installQuestion;
        TBoxKind kind;
        int headingMode;
        std::string caption, text;
    } cases[] = {
        {false, false, TBoxKind::Confirm, 0, "Confirm", "s11[Calc]s12[Calc]"},
        {false, true, TBoxKind::Confirm, 0, "Confirm", "s11[Calc]s13[Calc]"},
        {true, false, TBoxKind::Warning, 2, "Attention", "s11[Calc]s18[Calc]"},
        {true, true, TBoxKind::Warning, 2, "Attention", "s11[Calc]s19[Calc]"},
    };
    for (const TCase& c : cases) {
        TInstall run;
        run.On(Keys::RequestConfirmationBeforeDownload);
        if (c.force)
            run.On(Keys::RequestConfirmationBeforeDownloadForce);
        if (c.installQuestion)
            run.On(Keys::RequestConfirmationBeforeInstall);
        run.host.answers = {true, false}; // the install question, when asked, is declined
        run.Run();
        ASSERT_FALSE(run.host.boxes.empty());
        const TAgentBox& box = run.host.boxes.front();
        EXPECT_EQ(box.kind, c.kind) << c.text;
        EXPECT_EQ(box.headingMode, c.headingMode) << c.text;
        EXPECT_EQ(box.caption, c.caption) << c.text;
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(run.host.events[1], "wait 500") << c.text;
    }
}

TEST(PerformAutoUpdate, TheInstallTextAsAQuestionOrAMandatoryNoticeAfterTheDownload)
{
    for (const bool force : {false, true}) {
        TInstall run;
        run.On(Keys::RequestConfirmationBeforeInstall);
        if (force)
            run.On(Keys::RequestConfirmationBeforeInstallForce);
        run.Run();
        ASSERT_EQ(run.host.boxes.size(), 1u);
        const TAgentBox& box = run.host.boxes.front();
        EXPECT_EQ(box.text, force ? "s20[Calc]" : "s14[Calc]");
        EXPECT_EQ(box.kind, force ? TBoxKind::Warning : TBoxKind::Confirm);
        EXPECT_EQ(box.headingMode, force ? 2 : 0);
        EXPECT_EQ(run.host.events[3], force ? "notice" : "ask");
        EXPECT_EQ(run.host.events[4], "wait 100");
        EXPECT_TRUE(run.result);
    }
}

TEST(PerformAutoUpdate, ADeclinedDownloadFetchesNothingAndADeclinedInstallRemovesTheFetchedFile)
{
    TInstall download;
    download.On(Keys::RequestConfirmationBeforeDownload);
    download.host.answers = {false};
    EXPECT_FALSE(download.Run());
    EXPECT_EQ(download.host.events, (std::vector<std::string>{"ask", "wait 500"}));
    EXPECT_EQ(download.state.AgentStatus, AgentIdle);
    EXPECT_EQ(download.VersionOriginal(), "5");

    TInstall install;
    install.On(Keys::RequestConfirmationBeforeInstall);
    install.host.answers = {false};
    EXPECT_FALSE(install.Run());
    EXPECT_FALSE(install.host.HasPrefix("setup "));
    EXPECT_FALSE(install.host.HasPrefix("expand "));
    EXPECT_EQ(install.host.events.back(), "remove " + SetupFile);
    EXPECT_EQ(install.VersionOriginal(), "5");
}

TEST(PerformAutoUpdate, AnInteractiveCheckAsksNothingButAlwaysTellsTheUserItIsFinished)
{
    TInstall run;
    run.On(Keys::RequestConfirmationBeforeDownload);
    run.On(Keys::RequestConfirmationBeforeInstall);
    run.state.InteractiveCheck = InteractiveRunning;
    EXPECT_TRUE(run.Run());
    ASSERT_EQ(run.host.boxes.size(), 1u);
    EXPECT_EQ(run.host.boxes[0].kind, TBoxKind::Warning);
    EXPECT_EQ(run.host.boxes[0].headingMode, 1);
    EXPECT_EQ(run.host.boxes[0].text, "s16[Calc]");
}

TEST(PerformAutoUpdate, AFailedFetchEndsTheRunWithoutRemovingAnything)
{
    // A name the agent's download refuses may be one of the agent's own files.
    TInstall run;
    run.host.fetchPasses = false;
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.host.events, (std::vector<std::string>{"notify 41/1", "fetch " + Location + " Setup.exe",
                                                         "notify 41/2"}));
    EXPECT_EQ(run.state.AgentStatus, AgentFetchingFile);
}

TEST(PerformAutoUpdate, OnlyAPlainUpdateFileNameIsFetched)
{
    struct TCase {
        std::string name;
        int interactive;
        bool fetched;
    } cases[] = {
        {"Setup-2.exe", InteractiveNone, true},
        {"..\\evil.exe", InteractiveNone, false},
        {"C:\\Windows\\notepad.exe", InteractiveRunning, false},
        {"sub/Setup.exe", InteractiveNone, false},
        {"\\\\server\\share\\Setup.exe", InteractiveRunning, false},
    };
    for (const TCase& c : cases) {
        TInstall run;
        run.Set(Keys::NameOfUpdateFile, c.name);
        run.state.InteractiveCheck = c.interactive;
        run.Run();
        EXPECT_EQ(run.host.HasPrefix("fetch "), c.fetched) << c.name;
        if (c.fetched)
            continue;
        EXPECT_FALSE(run.host.HasPrefix("setup ")) << c.name;
        EXPECT_FALSE(run.host.HasPrefix("remove ")) << c.name;
        EXPECT_NE(std::find(run.host.runLog.begin(), run.host.runLog.end(),
                            "PerformAutoUpdate() - NameOfUpdateFile refused, not a plain file name: " + c.name),
                  run.host.runLog.end())
            << c.name;
        const bool boxShown = !run.host.boxes.empty() && run.host.boxes[0].kind == TBoxKind::Error;
        EXPECT_EQ(boxShown, c.interactive == InteractiveRunning) << c.name;
    }
}

TEST(PerformAutoUpdate, NothingHappensWithoutALocationOrAName)
{
    for (const TTextKey* key : {&Keys::DownloadURL_UPDATE, &Keys::NameOfUpdateFile}) {
        TInstall run;
        run.Set(*key, "");
        run.On(Keys::RequestConfirmationBeforeDownload);
        EXPECT_FALSE(run.Run());
        EXPECT_TRUE(run.host.events.empty()) << key->name;
    }
}

TEST(PerformAutoUpdate, EachShutDownMethodStopsAndWaitsAsItSays)
{
    struct TCase {
        std::string method;
        std::vector<std::string> steps; // stops, waits and notices while the product runs for two checks
    } cases[] = {
        {"Using WM_CLOSE", {"stop " + Program + " 1", "wait 1000", "wait 1000"}},
        {"Using WM_QUIT", {"stop " + Program + " 2", "wait 1000", "wait 1000"}},
        {"Using Terminate Process", {"stop " + Program + " 3", "wait 1000", "wait 1000"}},
        {"Issue a Message Box", {"notice", "notice"}},
        {"Don't Shut Down", {}},
        {"", {"wait 1000", "wait 1000"}},
        {"using wm_close", {"wait 1000", "wait 1000"}},
    };
    for (const TCase& c : cases) {
        TInstall run;
        run.Set(Keys::RunningProcess, Program);
        run.Set(Keys::ShutDownMethod, c.method);
        run.host.runningChecks = 3; // the check before, then two that still find it running
        EXPECT_TRUE(run.Run()) << c.method;
        EXPECT_EQ(run.host.Only({"stop", "wait 1000", "notice"}), c.steps) << c.method;
        EXPECT_EQ(std::count(run.host.runLog.begin(), run.host.runLog.end(),
                             "Shut Down Process() - START  (" + Program + ")  Method: " + c.method),
                  1)
            << c.method;
        EXPECT_TRUE(run.host.Has(SetupRun)) << c.method;
    }
}

TEST(PerformAutoUpdate, TheCloseRequestNamesTheProgramFile)
{
    TInstall run;
    run.Set(Keys::RunningProcess, Program);
    run.Set(Keys::ShutDownMethod, "Issue a Message Box");
    run.host.runningChecks = 2;
    run.Run();
    ASSERT_EQ(run.host.boxes.size(), 1u);
    EXPECT_EQ(run.host.boxes[0].text, "s15[Product.exe]");
    EXPECT_EQ(run.host.boxes[0].caption, "Attention");
    EXPECT_EQ(run.host.boxes[0].headingMode, 0);
    EXPECT_NE(std::find(run.host.debug.begin(), run.host.debug.end(), "s1=s15[Product.exe]<"), run.host.debug.end());
}

TEST(PerformAutoUpdate, AShutDownRequestWhileTheProductDoesNotStopEndsTheWaitAndTheUpdate)
{
    struct TCase {
        std::string method;
        std::int32_t count;    // the request's count of ticks, sent at the third check
        std::size_t checks;    // the waits or notices until the agent gives up
    } cases[] = {{"", 1, 4}, {"", 0, 3}, {"Issue a Message Box", 2, 5}};
    for (const TCase& c : cases) {
        TInstall run;
        run.Set(Keys::RunningProcess, Program);
        run.Set(Keys::ShutDownMethod, c.method);
        run.host.runningChecks = -1;
        int checks = 0;
        TOverrides overrides;
        const auto requestAtTheThird = [&] {
            if (++checks == 3)
                HandleAgentCommand(CmdQuitCountdown, c.count, run.state, run.host.settings, overrides);
        };
        run.host.duringBox = requestAtTheThird;
        run.host.duringWait = requestAtTheThird;
        EXPECT_FALSE(run.Run()) << c.method;
        EXPECT_TRUE(run.host.Has("quit")) << c.method;
        EXPECT_FALSE(run.host.HasPrefix("setup ")) << c.method;
        EXPECT_FALSE(run.host.HasPrefix("start ")) << c.method;
        EXPECT_EQ(run.host.events.back(), "remove " + SetupFile) << c.method;
        EXPECT_EQ(run.VersionOriginal(), "5") << c.method;
        EXPECT_EQ(run.host.Only({"wait 1000", "notice"}).size(), c.checks) << c.method;
        EXPECT_NE(std::find(run.host.runLog.begin(), run.host.runLog.end(),
                            "Shut Down Process() - ABANDONED, the agent ends"),
                  run.host.runLog.end());
    }
}

TEST(PerformAutoUpdate, ACountdownPendingBeforeTheWaitDoesNotEndIt)
{
    // An agent started for one check ends two ticks after it: a product that takes longer to
    // close is still waited for.
    TInstall run;
    run.Set(Keys::RunningProcess, Program);
    run.Set(Keys::ShutDownMethod, "Issue a Message Box");
    run.state.QuitCountdown = 2;
    run.host.runningChecks = 6;
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(run.host.Only({"notice"}).size(), 5u);
    EXPECT_FALSE(run.host.Has("quit"));
    EXPECT_EQ(run.state.QuitCountdown, 2);
}

TEST(PerformAutoUpdate, TheStoppedProductIsStartedAgainAfterTheSetupWhetherItSucceededOrNot)
{
    struct TCase {
        bool running, restartProcess, succeeds, informFinish;
        std::vector<bool> answers;
        std::vector<std::string> after; // boxes and starts after the setup
    } cases[] = {
        {true, true, true, false, {}, {"start " + Program}},
        {true, true, true, true, {true}, {"ask", "start " + Program}},
        {true, true, true, true, {false}, {"ask"}},
        {true, true, false, true, {}, {"start " + Program}},
        {true, false, true, true, {}, {"notice"}},
        {false, true, true, true, {}, {"notice"}},
        {false, true, false, false, {}, {}},
    };
    for (const TCase& c : cases) {
        TInstall run;
        run.Set(Keys::RunningProcess, Program);
        run.Set(Keys::ShutDownMethod, "Using WM_CLOSE");
        if (c.restartProcess)
            run.On(Keys::RestartProcess);
        if (c.informFinish)
            run.On(Keys::InformFinish);
        run.host.runningChecks = c.running ? 1 : 0;
        run.host.setupSucceeds = c.succeeds;
        run.host.answers = c.answers;
        EXPECT_EQ(run.Run(), c.succeeds);
        EXPECT_EQ(run.VersionOriginal(), c.succeeds ? "7" : "5");
        const auto setup = std::find(run.host.events.begin(), run.host.events.end(), SetupRun);
        ASSERT_NE(setup, run.host.events.end());
        std::vector<std::string> after;
        for (auto e = setup; e != run.host.events.end(); ++e)
            if (*e == "ask" || *e == "notice" || e->starts_with("start "))
                after.push_back(*e);
        EXPECT_EQ(after, c.after) << c.running << c.restartProcess << c.succeeds << c.informFinish;
        if (!run.host.boxes.empty()) {
            EXPECT_EQ(run.host.boxes.back().text, c.restartProcess && c.running ? "s16[Calc]s17[Calc]" : "s16[Calc]");
        }
    }
}

TEST(PerformAutoUpdate, ABackgroundUpdateRunsTheSetupHidden)
{
    TInstall run;
    run.On(Keys::BackgroundUpdate);
    run.Run();
    EXPECT_TRUE(run.host.Has("setup " + SetupFile + " /OriginalInfoFile=\"C:\\Product\\product.info\" hidden"));
}

TEST(ReStartAutoUpdateExe, StartsThePlainAgentAndEndsUnlessAQuitCountdownIsPending)
{
    for (const std::int32_t countdown : {-1, 0, 3}) {
        TScriptedInstallHost host;
        host.overrides.Set(OverrideInformFinish, 1);
        TAgentState state;
        state.QuitCountdown = countdown;
        ReStartAutoUpdateExe(host, state);
        const std::string parameters = "/_ZZ=99 /WAIT=10 /TRANSIENT=|255|255|255|255|1|255|255|255|";
        if (countdown > 0) {
            EXPECT_TRUE(host.events.empty());
            EXPECT_EQ(host.runLog, (std::vector<std::string>{".. ReStartAutoUpdateExe() - Start",
                                                             ".. ReStartAutoUpdateExe() - End"}));
            continue;
        }
        EXPECT_EQ(host.events, (std::vector<std::string>{"start hidden C:\\Product\\Agent.exe " + parameters,
                                                         "wait 1000", "end agent"}));
        EXPECT_EQ(host.runLog[1], ".. WinExec - C:\\Product\\Agent.exe " + parameters);
        EXPECT_EQ(host.runLog[2], ".. PostMessage(WM_DESTROY)");
    }
}

} // namespace
