#include "AgentCommands.h"

#include "KSUB.h"
#include "UpdateDecision.h"
#include "Utils.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr std::int64_t HighestMessageNumber = 0xFFFF;
// A new agent asked to check ends this many ticks later.
constexpr std::uint64_t NewAgentQuitTicks = 2;

// The answer of a reading command: the value's low 32 bits.
std::int32_t Low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

std::int32_t ReadSetting(std::int32_t command, const TAgentSettings& settings)
{
    switch (command) {
    case CmdVersionOriginal:
        return settings.Read(Keys::VersionOriginal);
    case CmdVersionNew:
        return settings.Read(Keys::VersionNew);
    case CmdProbeSecondsInterval:
        return Low32(settings.Read(Keys::ProbeSecondsInterval));
    case CmdReAskSecondsInterval:
        return Low32(settings.Read(Keys::ReAskSecondsInterval));
    case CmdProbeSecondsLast:
        return Low32(settings.Read(Keys::ProbeSecondsLast));
    default:
        return Low32(settings.Read(Keys::ReAskSecondsLast));
    }
}

void WriteSetting(std::int32_t command, std::int64_t value, const TAgentSettings& settings)
{
    switch (command) {
    case CmdSetProbeSecondsInterval:
        settings.Write(Keys::ProbeSecondsInterval, value);
        break;
    case CmdSetReAskSecondsInterval:
        settings.Write(Keys::ReAskSecondsInterval, value);
        break;
    case CmdSetProbeSecondsLast:
        settings.Write(Keys::ProbeSecondsLast, value);
        break;
    default:
        settings.Write(Keys::ReAskSecondsLast, value);
        break;
    }
}

// An override byte is unset (255), off (0) or on (1); any other value would read as a forced off.
bool IsOverrideValue(std::int32_t value) { return value == 0 || value == 1 || value == OverrideUnset; }

void CheckNow(std::int32_t value, TAgentState& state)
{
    state.ForceShot = true;
    state.AutoUpdateTimerCount = std::max(state.AutoUpdateTimerCount, std::int32_t{1});
    if (value == CheckNowInteractive)
        state.InteractiveCheck = InteractiveRequested;
}

} // namespace

bool FitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

std::int32_t HandleAgentCommand(std::int32_t command, std::int32_t value, TAgentState& state,
                                const TAgentSettings& settings, TOverrides& overrides)
{
    if (command >= CmdSetOverrideFirst && command <= CmdSetOverrideLast) {
        if (IsOverrideValue(value))
            overrides.Set(command - CmdSetOverrideFirst, static_cast<std::uint8_t>(value));
        return 0;
    }
    switch (command) {
    case CmdVersionOriginal:
    case CmdVersionNew:
    case CmdProbeSecondsInterval:
    case CmdReAskSecondsInterval:
    case CmdProbeSecondsLast:
    case CmdReAskSecondsLast:
        return ReadSetting(command, settings);
    case CmdAgentStatus:
        return state.AgentStatus;
    case CmdSetProbeSecondsInterval:
    case CmdSetReAskSecondsInterval:
    case CmdSetProbeSecondsLast:
    case CmdSetReAskSecondsLast:
        WriteSetting(command, value, settings);
        return 0;
    case CmdQuitCountdown:
        state.QuitCountdown = value;
        ++state.QuitRequests;
        return 0;
    case CmdCheckNow:
        // The plain agent asks with /TEST= values of 0 and more only.
        if (value >= 0)
            CheckNow(value, state);
        return 0;
    case CmdJustDownloadInfoFile:
        state.JustDownloadInfoFile = true;
        return 0;
    default:
        return 0;
    }
}

std::vector<TPost> RegisterNotifyTarget(TAgentState& state, std::uint64_t window, std::int64_t message,
                                        std::uint64_t agentWindow)
{
    const bool postable = message > 0 && message <= HighestMessageNumber;
    state.NotifyTarget = {window, postable ? static_cast<std::uint32_t>(message) : 0};
    std::vector<TPost> posts;
    for (const auto& [code, value] : {std::pair<std::int32_t, std::int64_t>{NotifyAgentWindow, agentWindow},
                                      {NotifyAgentMessage, wm_AgentMsg}})
        if (const auto post = NotificationFor(state.NotifyTarget, code, value))
            posts.push_back(*post);
    return posts;
}

bool QuitCountdownRunsOut(TAgentState& state)
{
    const bool runsOut = state.QuitCountdown == 0;
    if (state.QuitCountdown >= 0)
        --state.QuitCountdown;
    return runsOut;
}

std::optional<TPost> NotificationFor(const TNotifyTarget& target, std::int32_t code, std::int64_t value)
{
    if (!target.IsSet())
        return std::nullopt;
    return TPost{target.window, target.message, static_cast<std::uint64_t>(code), value};
}

TAgentState StartAgentState(const TAgentStartParams& params, TOverrides& overrides)
{
    overrides.Apply(params.transientX);
    TAgentState state;
    state.AutoUpdateTimerCount = StartTimerCount(params.sleepX);
    return state;
}

std::vector<TAgentRequestPost> AgentRequestsToPost(const TAgentRequests& requests, bool wasRunning,
                                                   const std::string& xPath, bool xExists)
{
    std::vector<TAgentRequestPost> posts;
    if (!xExists)
        return posts;
    const auto logLine = [&xPath](const char* message) { return "PostProcessMessage(" + std::string(message) + ") to: " + xPath; };
    if (requests.stop >= 0 && FitsInt32(requests.stop))
        posts.push_back({wm_ShutDown, static_cast<std::uint64_t>(requests.stop), 0,
                         logLine("wm_ShutDown")});
    if (!requests.wmMsg.empty()) {
        const std::string framed = ":" + requests.wmMsg + ":";
        const std::int64_t window = StrToInt64Def(SUB::Field(framed, 0, ""), 0);
        const std::int64_t message = StrToInt64Def(SUB::Field(framed, 1, ""), 0);
        posts.push_back({wm_LocalMsg, static_cast<std::uint64_t>(window), message,
                         logLine("wm_LocalMsg") + " - " + framed});
    }
    if (requests.test >= 0 && FitsInt32(requests.test)) {
        posts.push_back({wm_AgentMsg, CmdCheckNow, requests.test,
                         logLine("wm_AgentMsg") + " - AU_PerformUpdateCycle (" +
                             std::to_string(requests.test) + ")"});
        if (!wasRunning && requests.test > 0)
            posts.push_back({wm_ShutDown, NewAgentQuitTicks, 0, ""});
    }
    return posts;
}
