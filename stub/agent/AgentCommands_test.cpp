#include "AgentCommands.h"

#include "AgentTestDoubles.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TCommandFixture {
    TOverrides overrides;
    TMemorySettings settings{overrides};
    TAgentState state;

    std::int32_t Command(std::int32_t command, std::int32_t value)
    {
        return HandleAgentCommand(command, value, state, settings, overrides);
    }
};

TEST(AgentCommands, ReadingCommandsAnswerInThirtyTwoBits)
{
    TCommandFixture f;
    f.settings.Set(Keys::VersionOriginal, "5");
    f.settings.Set(Keys::VersionNew, "7");
    f.settings.Set(Keys::ProbeSecondsInterval, "-1");
    f.settings.Set(Keys::ReAskSecondsInterval, "86400");
    f.settings.Set(Keys::ProbeSecondsLast, "3900000000");
    f.settings.Set(Keys::ReAskSecondsLast, "4294967301");
    f.state.AgentStatus = AgentFetchingFile;
    const struct {
        std::int32_t command;
        std::int32_t answer;
    } cases[] = {
        {CmdVersionOriginal, 5},
        {CmdVersionNew, 7},
        {CmdAgentStatus, AgentFetchingFile},
        {CmdProbeSecondsInterval, -1},
        {CmdReAskSecondsInterval, 86400},
        {CmdProbeSecondsLast, static_cast<std::int32_t>(3900000000u)},
        {CmdReAskSecondsLast, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.Command(c.command, 12345), c.answer) << c.command;

    TCommandFixture missingFiles;
    for (const auto& c : cases)
        EXPECT_EQ(missingFiles.Command(c.command, 0), 0) << c.command << ": the default";
}

TEST(AgentCommands, SettingCommandsWriteTheFilesWithTheirReadableCopies)
{
    const struct {
        std::int32_t command;
        std::int32_t value;
        const TSettingKey& key;
        const char* text;
        const char* readableName;
    } cases[] = {
        {CmdSetProbeSecondsInterval, -1, Keys::ProbeSecondsInterval, "-1", nullptr},
        {CmdSetReAskSecondsInterval, 3600, Keys::ReAskSecondsInterval, "3600", nullptr},
        {CmdSetProbeSecondsLast, 86400, Keys::ProbeSecondsLast, "86400", "__ProbeSecondsLast"},
        {CmdSetReAskSecondsLast, -86400, Keys::ReAskSecondsLast, "-86400", "__ReAskSecondsLast"},
    };
    for (const auto& c : cases) {
        TCommandFixture f;
        EXPECT_EQ(f.Command(c.command, c.value), 0) << c.command;
        EXPECT_EQ(f.settings.Stored(c.key), c.text) << c.command;
        if (c.readableName) {
            EXPECT_EQ(f.settings.Stored(SettingsFile::Original, "OriginalSetup", c.readableName),
                      AgentSecondsText(c.value))
                << c.command;
        }
    }
}

TEST(AgentCommands, OverrideCommandsTakeOnlyTheValuesAnOverrideHas)
{
    const struct {
        std::int32_t command;
        std::int32_t value;
        const char* list;
    } cases[] = {
        {20, 1, "|1|255|255|255|255|255|255|255|"},
        {21, 0, "|255|0|255|255|255|255|255|255|"},
        {25, 1, "|255|255|255|255|255|1|255|255|"},
        {22, 255, "|255|255|255|255|255|255|255|255|"},
        {23, 2, "|255|255|255|255|255|255|255|255|"},
        {23, 257, "|255|255|255|255|255|255|255|255|"},
        {23, 256, "|255|255|255|255|255|255|255|255|"},
        {24, -1, "|255|255|255|255|255|255|255|255|"},
        {26, 1, "|255|255|255|255|255|255|255|255|"},
        {19, 1, "|255|255|255|255|255|255|255|255|"},
    };
    for (const auto& c : cases) {
        TCommandFixture f;
        EXPECT_EQ(f.Command(c.command, c.value), 0);
        EXPECT_EQ(f.overrides.ListText(), c.list) << c.command << " " << c.value;
    }
    TCommandFixture f;
    f.Command(21, 1);
    f.Command(21, 255);
    EXPECT_FALSE(f.overrides.IsSet(OverrideConfirmDownload)) << "255 lets the file speak again";
}

TEST(AgentCommands, StateCommands)
{
    TCommandFixture f;
    f.Command(CmdQuitCountdown, 4);
    EXPECT_EQ(f.state.QuitCountdown, 4);
    f.Command(CmdQuitCountdown, -1);
    EXPECT_EQ(f.state.QuitCountdown, -1);

    f.Command(CmdCheckNow, 1);
    EXPECT_TRUE(f.state.ForceShot);
    EXPECT_EQ(f.state.AutoUpdateTimerCount, 1);
    EXPECT_EQ(f.state.InteractiveCheck, InteractiveNone);
    f.state.AutoUpdateTimerCount = 9;
    f.Command(CmdCheckNow, CheckNowInteractive);
    EXPECT_EQ(f.state.AutoUpdateTimerCount, 9);
    EXPECT_EQ(f.state.InteractiveCheck, InteractiveRequested);

    f.Command(CmdJustDownloadInfoFile, 0);
    EXPECT_TRUE(f.state.JustDownloadInfoFile);
}

TEST(AgentCommands, MalformedCommandsChangeNothing)
{
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::int32_t command;
        std::int32_t value;
    } cases[] = {{0, 1}, {1, 1}, {3, 1}, {6, 1}, {16, 5}, {19, 1}, {26, 1}, {29, 5}, {33, 1}, {99, 1},
                 {-31, 1}, {min, 0}, {max, 0}, {CmdCheckNow, -1}, {CmdCheckNow, min}, {20, 2}, {25, max}};
    for (const auto& c : cases) {
        TCommandFixture f;
        f.settings.Set(Keys::VersionOriginal, "5");
        const TAgentState before = f.state;
        EXPECT_EQ(f.Command(c.command, c.value), 0) << c.command << " " << c.value;
        EXPECT_EQ(f.state, before) << c.command << " " << c.value;
        EXPECT_EQ(f.overrides.ListText(), TOverrides().ListText()) << c.command << " " << c.value;
        EXPECT_EQ(f.settings.Stored(Keys::ProbeSecondsInterval), "") << c.command << " " << c.value;
        EXPECT_EQ(f.settings.Stored(Keys::ReAskSecondsLast), "") << c.command << " " << c.value;
    }
}

TEST(AgentCommands, RegistrationTellsTheTargetWhereTheAgentIs)
{
    TAgentState state;
    const std::vector<TPost> posts = RegisterNotifyTarget(state, 0x3050, 0x8123, 0x2040);
    const std::vector<TPost> expected = {{0x3050, 0x8123, 50, 0x2040}, {0x3050, 0x8123, 51, 1125}};
    EXPECT_EQ(posts, expected);
    EXPECT_EQ(NotificationFor(state.NotifyTarget, NotifyLoopEnded, 0), (TPost{0x3050, 0x8123, 43, 0}));

    const struct {
        const char* name;
        std::uint64_t window;
        std::int64_t message;
    } unusable[] = {
        {"no window", 0, 0x8123},
        {"no message", 0x3050, 0},
        {"negative message", 0x3050, -5},
        {"message above the system's range", 0x3050, 0x10000},
    };
    for (const auto& c : unusable) {
        EXPECT_TRUE(RegisterNotifyTarget(state, c.window, c.message, 0x2040).empty()) << c.name;
        EXPECT_FALSE(NotificationFor(state.NotifyTarget, NotifyInfoFile, StepStarts)) << c.name << ": replaced";
    }
}

TEST(AgentCommands, TheXAgentTakesItsStartParameters)
{
    TOverrides overrides;
    TAgentState state = StartAgentState({-1, "|255|1|255|255|255|0|255|255|"}, overrides);
    EXPECT_EQ(state.AutoUpdateTimerCount, -3);
    EXPECT_EQ(overrides.ListText(), "|255|1|255|255|255|0|255|255|");
    state = StartAgentState({5, "TRUE"}, overrides);
    EXPECT_EQ(state.AutoUpdateTimerCount, -5);
    EXPECT_EQ(overrides.ListText(), "|255|1|255|255|255|0|255|255|") << "a list without fields changes nothing";
    EXPECT_EQ(state.QuitCountdown, -1);
    EXPECT_TRUE(state.AutoProbe);
}

TEST(AgentCommands, ThePlainAgentHandsItsRequestsOverInOrder)
{
    const std::string x = "C:\\app\\X_agent.exe";
    const std::string to = ") to: " + x;
    const TAgentRequestPost stop{wm_ShutDown, 3, 0, "PostProcessMessage(wm_ShutDown" + to};
    const TAgentRequestPost check{wm_AgentMsg, 31, 1,
                                  "PostProcessMessage(wm_AgentMsg" + to + " - AU_PerformUpdateCycle (1)"};
    const TAgentRequestPost endSoon{wm_ShutDown, 2, 0, ""};
    const struct {
        const char* name;
        TAgentRequests requests;
        bool wasRunning;
        bool xExists;
        std::vector<TAgentRequestPost> posts;
    } cases[] = {
        {"nothing asked", {}, false, true, {}},
        {"all three, new agent",
         {3, "4660:32769", 1},
         false,
         true,
         {stop, {wm_LocalMsg, 4660, 32769, "PostProcessMessage(wm_LocalMsg" + to + " - :4660:32769:"}, check, endSoon}},
        {"test, agent ran before", {-1, "", 1}, true, true, {check}},
        {"test 0, new agent",
         {-1, "", 0},
         false,
         true,
         {{wm_AgentMsg, 31, 0, "PostProcessMessage(wm_AgentMsg" + to + " - AU_PerformUpdateCycle (0)"}}},
        {"/WM_MSG= last on the command line",
         {-1, "TRUE", -1},
         true,
         true,
         {{wm_LocalMsg, 0, 0, "PostProcessMessage(wm_LocalMsg" + to + " - :TRUE:"}}},
        {"no X_ file", {3, "4660:32769", 1}, false, false, {}},
        {"counts beyond 32 bits", {4294967296, "", 4294967297}, false, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgentRequestsToPost(c.requests, c.wasRunning, x, c.xExists), c.posts) << c.name;
}

} // namespace
