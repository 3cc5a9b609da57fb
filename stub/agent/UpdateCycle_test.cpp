#include "UpdateCycle.h"

#include "AgentTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr std::uint64_t AgentWindow = 0x2040;
constexpr std::uint64_t Partner = 0x3050;
constexpr std::uint32_t PartnerMessage = 0x8123;

// An agent as its role runs it: a state, the host, and one tick per second.
struct TAgent {
    TScriptedHost host;
    TAgentState state;
    TUpdateCycle cycle{state, host};

    TAgent()
    {
        // Installed version 5; the server offers version 5 too, so a probe finds nothing to do.
        host.settings.Set(Keys::VersionOriginal, "5");
        host.settings.Set(Keys::VersionNew, "5");
    }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            host.PassSeconds(1);
            cycle.Tick();
        }
    }
    std::int32_t Command(std::int32_t command, std::int32_t value)
    {
        return HandleAgentCommand(command, value, state, host.settings, host.overrides);
    }
    int Probes() const { return host.Count("fetch"); }
    // Version 6 at an address the server cannot answer, announced with no size: the size check
    // passes.
    void OfferNewRelease()
    {
        host.settings.Set(Keys::VersionNew, "6");
        host.settings.Set(Keys::NewStamp, "77");
        host.settings.Set(Keys::DownloadURL_UPDATE, "http://127.0.0.1:8080/rel");
        host.settings.Set(Keys::NameOfUpdateFile, "setup.exe");
    }
    void RegisterPartner() { RegisterNotifyTarget(state, Partner, PartnerMessage, AgentWindow); }
};

TEST(UpdateCycle, OnceperRunProbesAtTheFourthTickAndNeverAgain)
{
    TAgent agent;
    agent.Ticks(3);
    EXPECT_EQ(agent.Probes(), 0);
    agent.Ticks(1);
    EXPECT_EQ(agent.Probes(), 1);
    EXPECT_FALSE(agent.state.AutoProbe);
    EXPECT_EQ(agent.host.settings.Stored(Keys::ProbeSecondsLast), std::to_string(agent.host.SecondsNow()));
    EXPECT_EQ(agent.host.settings.Stored(SettingsFile::Original, "OriginalSetup", "__ProbeSecondsLast"),
              AgentSecondsText(agent.host.SecondsNow()));
    agent.Ticks(3 * 3600);
    EXPECT_EQ(agent.Probes(), 1);
}

TEST(UpdateCycle, AnIntervalCountsFromTheLastProbe)
{
    TAgent agent;
    agent.host.settings.Set(Keys::ProbeSecondsInterval, "3600");
    agent.host.settings.Set(Keys::ProbeSecondsLast, std::to_string(agent.host.SecondsNow() + 4 - 3601));
    agent.Ticks(4);
    EXPECT_EQ(agent.Probes(), 1);
    EXPECT_TRUE(agent.state.AutoProbe);
    agent.Ticks(3599);
    EXPECT_EQ(agent.Probes(), 1);
    agent.Ticks(1);
    EXPECT_EQ(agent.Probes(), 2);
}

TEST(UpdateCycle, NoAutomaticProbeButCommand31StillProbes)
{
    TAgent agent;
    agent.host.settings.Set(Keys::ProbeSecondsInterval, "-1");
    agent.Ticks(100);
    EXPECT_EQ(agent.Probes(), 0);
    EXPECT_EQ(agent.Command(CmdCheckNow, 1), 0);
    agent.Ticks(1);
    EXPECT_EQ(agent.Probes(), 1);
    agent.Ticks(100);
    EXPECT_EQ(agent.Probes(), 1);
}

TEST(UpdateCycle, TestModeProbesEveryFiveSecondsForItsDayOnly)
{
    for (const bool today : {true, false}) {
        TAgent agent;
        agent.host.settings.Set(Keys::ProbeSecondsInterval, "3600");
        agent.host.settings.Set(Keys::ProbeSecondsLast, std::to_string(agent.host.SecondsNow() - 1));
        agent.OfferNewRelease();
        agent.host.settings.Set(Keys::SizeOfUpdateFile, "5000");
        agent.host.registry = {"1", DateText(agent.host.now - (today ? 0 : 1)), "C:\\test"};
        agent.cycle.CheckTestMode(true);
        agent.Ticks(4);
        EXPECT_EQ(agent.Probes(), today ? 1 : 0) << today;
        agent.Ticks(5);
        EXPECT_EQ(agent.Probes(), today ? 2 : 0) << today;
        if (today) {
            EXPECT_EQ(agent.host.runLog.at(2), "  URL=C:\\test\\setup.exe");
            EXPECT_TRUE(std::none_of(agent.host.events.begin(), agent.host.events.end(),
                                     [](const std::string& e) { return e.starts_with("size "); }))
                << "no network in test mode";
        }
    }
}

TEST(UpdateCycle, ShutDownEndsTheAgentAfterTheGivenTicks)
{
    for (const std::int32_t count : {0, 2}) {
        TAgent agent;
        agent.Command(CmdQuitCountdown, count);
        for (int tick = 1; tick <= count; ++tick) {
            agent.Ticks(1);
            EXPECT_EQ(agent.host.Count("quit"), 0) << count << " tick " << tick;
        }
        agent.Ticks(1);
        EXPECT_EQ(agent.host.Count("quit"), 1) << count;
        agent.Ticks(5);
        EXPECT_EQ(agent.host.Count("quit"), 1) << count << ": the countdown stops below 0";
    }
}

// With ProbeSecondsInterval 0 the probe asked for is the run's one automatic probe: the user is
// never asked twice on two ticks in a row.
TEST(UpdateCycle, ANewAgentAskedToTestProbesOnceAndEndsTwoTicksLater)
{
    const struct {
        const char* interval;
        std::int64_t test;
        int questions;
    } cases[] = {{"3600", 1, 0}, {"0", 1, 0}, {"-1", 1, 0}, {"0", 2, 1}, {"3600", 2, 1}};
    for (const auto& c : cases) {
        TAgent agent;
        TOverrides overrides;
        agent.state = StartAgentState({}, overrides);
        agent.host.settings.Set(Keys::ProbeSecondsInterval, c.interval);
        agent.host.settings.Set(Keys::ProbeSecondsLast, std::to_string(agent.host.SecondsNow()));
        for (const TAgentRequestPost& post : AgentRequestsToPost({-1, "", c.test}, false, "C:\\app\\X_agent.exe", true)) {
            if (post.message == wm_AgentMsg)
                agent.Command(static_cast<std::int32_t>(post.wParam), static_cast<std::int32_t>(post.lParam));
            if (post.message == wm_ShutDown)
                agent.Command(CmdQuitCountdown, static_cast<std::int32_t>(post.wParam));
        }
        agent.Ticks(1);
        EXPECT_EQ(agent.Probes(), 1) << c.interval << " /TEST=" << c.test;
        agent.Ticks(1);
        EXPECT_EQ(agent.host.Count("quit"), 0) << c.interval << " /TEST=" << c.test;
        agent.Ticks(1);
        EXPECT_EQ(agent.host.Count("quit"), 1) << c.interval << " /TEST=" << c.test;
        EXPECT_EQ(agent.Probes(), 1) << c.interval << " /TEST=" << c.test;
        EXPECT_EQ(agent.host.Count("ask"), c.questions) << c.interval << " /TEST=" << c.test;
    }
}

TEST(UpdateCycle, AnInteractiveCheckAsksThenTellsWhatItFound)
{
    const struct {
        const char* name;
        bool answer;
        bool connected;
        std::vector<std::string> events;
        std::string text;
    } cases[] = {
        {"nothing to install", true, true, {"ask", "fetch", "hide", "box"}, "Nothing new."},
        {"no connection", true, false, {"ask", "fetch", "hide", "box"}, "Offline."},
        {"declined", false, true, {"ask"}, ""},
    };
    for (const auto& c : cases) {
        TAgent agent;
        agent.host.settings.SetMessage("s21", "Nothing new.");
        agent.host.settings.SetMessage("s2", "Offline.");
        agent.host.answer = c.answer;
        agent.host.connected = c.connected;
        agent.Ticks(10);
        agent.host.events.clear();
        agent.host.debug.clear();
        agent.Command(CmdCheckNow, CheckNowInteractive);
        agent.Ticks(1);
        EXPECT_EQ(agent.host.events, c.events) << c.name;
        EXPECT_EQ(agent.host.debug.front(), "<pid> AutoUpdateTimerCount=1") << c.name << ": the count restarts";
        if (!c.text.empty()) {
            EXPECT_EQ(agent.host.boxes.back().text, c.text) << c.name;
        }
        EXPECT_EQ(agent.state.InteractiveCheck, InteractiveNone) << c.name;
    }
}

TEST(UpdateCycle, TheAskBeforeCheckOverrideAsksBeforeEveryProbe)
{
    TAgent agent;
    agent.host.overrides.Set(OverrideAskBeforeCheck, 1);
    agent.host.settings.SetMessage("s22", "Look for PROG_NAME updates");
    agent.host.settings.SetMessage("s23", " on the internet");
    agent.host.settings.SetMessage("s24", "?");
    agent.host.settings.Set(Keys::OriginalProgramName, "Calc");
    agent.host.answer = false;
    agent.Ticks(4);
    EXPECT_EQ(agent.host.events, std::vector<std::string>{"ask"});
    EXPECT_EQ(agent.host.boxes.at(0).text, "Look for Calc updates on the internet?");
    EXPECT_EQ(agent.host.boxes.at(0).headingMode, 1);
    EXPECT_EQ(agent.host.boxes.at(0).caption, "Confirm");
    EXPECT_EQ(agent.Probes(), 0);
}

TEST(UpdateCycle, AProbeThatFindsAReleaseRecordsItAndHandsOver)
{
    const struct {
        const char* autoInform;
        bool installed;
        std::vector<std::string> handOver;
    } cases[] = {
        {"0", false, {"size http://127.0.0.1:8080/rel/setup.exe", "update"}},
        {"0", true, {"size http://127.0.0.1:8080/rel/setup.exe", "update", "restart"}},
        {"1", false, {"size http://127.0.0.1:8080/rel/news.inform", "inform"}},
    };
    for (const auto& c : cases) {
        TAgent agent;
        agent.OfferNewRelease();
        agent.host.settings.Set(Keys::AutoInform, c.autoInform);
        agent.host.settings.Set(Keys::NameOfInformFile, "news.inform");
        agent.host.updateInstalled = c.installed;
        agent.RegisterPartner();
        agent.Ticks(4);
        std::vector<std::string> expected = {"notify 40/1", "fetch", "notify 40/2"};
        expected.insert(expected.end(), c.handOver.begin(), c.handOver.end());
        EXPECT_EQ(agent.host.events, expected) << c.autoInform << c.installed;
        EXPECT_EQ(agent.host.settings.Stored(Keys::OriginalStamp), "77");
        EXPECT_EQ(agent.host.settings.Stored(Keys::ReAskSecondsLast), std::to_string(agent.host.SecondsNow()));
        EXPECT_EQ(agent.host.settings.Stored(SettingsFile::Original, "OriginalSetup", "__ReAskSecondsLast"),
                  AgentSecondsText(agent.host.SecondsNow()));
    }
}

TEST(UpdateCycle, StatusAndTickGuardWhileTheInfoFileIsFetched)
{
    TAgent agent;
    std::vector<std::int32_t> statusDuringFetch;
    agent.host.duringInfoFetch = [&] {
        statusDuringFetch.push_back(agent.Command(CmdAgentStatus, 0));
        agent.cycle.Tick();
    };
    agent.Ticks(4);
    EXPECT_EQ(statusDuringFetch, std::vector<std::int32_t>{AgentFetchingInfo});
    EXPECT_EQ(agent.Probes(), 1) << "the tick inside the download returned at once";
    EXPECT_EQ(agent.Command(CmdAgentStatus, 0), AgentIdle);
    EXPECT_FALSE(agent.state.TickBusy);
}

TEST(UpdateCycle, JustDownloadInfoFileOnlyFetches)
{
    TAgent agent;
    agent.OfferNewRelease();
    agent.Ticks(10);
    agent.host.events.clear();
    agent.host.debug.clear();
    agent.RegisterPartner();
    const std::int32_t count = agent.state.AutoUpdateTimerCount;
    const std::string probeLast = agent.host.settings.Stored(Keys::ProbeSecondsLast);
    agent.Command(CmdJustDownloadInfoFile, 0);
    agent.Ticks(1);
    EXPECT_EQ(agent.host.events, (std::vector<std::string>{"notify 40/1", "fetch", "notify 40/2"}));
    EXPECT_EQ(agent.host.debug, std::vector<std::string>{"-------------- JustDownloadInfoFile ---------------"});
    EXPECT_EQ(agent.state.AutoUpdateTimerCount, count);
    EXPECT_EQ(agent.host.settings.Stored(Keys::ProbeSecondsLast), probeLast);
    EXPECT_FALSE(agent.state.JustDownloadInfoFile);
}

} // namespace
