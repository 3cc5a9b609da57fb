// The agent's control messages without the window system: the three message numbers, the control
// commands and their answers, the notifications to a registered window, what the X_ agent takes
// from its own command line, and which messages the plain agent hands over to the X_ agent.
// Messages arrive from any program of the session, so a command or value outside the table
// changes nothing.
#pragma once

#include "AgentState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr std::uint32_t wm_ShutDown = 1123; // WM_USER + 99: wParam = count of ticks until the agent ends
constexpr std::uint32_t wm_LocalMsg = 1124; // WM_USER + 100: wParam = window, lParam = message number
constexpr std::uint32_t wm_AgentMsg = 1125; // WM_USER + 101: wParam = command, lParam = value

enum TAgentCommand : std::int32_t {
    CmdVersionOriginal = 4,
    CmdVersionNew = 5,
    CmdAgentStatus = 7,
    CmdProbeSecondsInterval = 8,
    CmdReAskSecondsInterval = 9,
    CmdProbeSecondsLast = 10,
    CmdReAskSecondsLast = 11,
    CmdSetProbeSecondsInterval = 12,
    CmdSetReAskSecondsInterval = 13,
    CmdSetProbeSecondsLast = 14,
    CmdSetReAskSecondsLast = 15,
    // 20 + override position, for positions 0 to 5.
    CmdSetOverrideFirst = 20,
    CmdSetOverrideLast = 25,
    CmdQuitCountdown = 30,
    CmdCheckNow = 31,
    CmdJustDownloadInfoFile = 32,
};

// The value of CmdCheckNow that asks for an interactive check.
constexpr std::int32_t CheckNowInteractive = 2;

// Notification codes (wParam of the registered message).
enum TAgentNotification : std::int32_t {
    NotifyInfoFile = 40,
    NotifyUpdateFile = 41,
    NotifySetupRun = 42,
    NotifyLoopEnded = 43,
    NotifyAgentWindow = 50,
    NotifyAgentMessage = 51,
};
// lParam of 40, 41 and 42.
enum TStepEdge : std::int32_t {
    StepStarts = 1,
    StepEnds = 2,
};

// A window message to post.
struct TPost {
    std::uint64_t window = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;

    bool operator==(const TPost&) const = default;
};

// Commands, their values and tick counts are 32-bit: a message value outside that range is none
// of the table's.
bool FitsInt32(std::int64_t value);

// Reading commands answer the value in 32 bits; every other command answers 0.
std::int32_t HandleAgentCommand(std::int32_t command, std::int32_t value, TAgentState& state,
                                const TAgentSettings& settings, TOverrides& overrides);

// One tick of the quit countdown that wm_ShutDown and command 30 set: true when it has run out,
// and the agent is to end once the tick has returned.
bool QuitCountdownRunsOut(TAgentState& state);

// wm_LocalMsg: the new target replaces the old one, and learns the agent's window and message.
// A message number the system cannot post (0, or above 0xFFFF) leaves no target.
std::vector<TPost> RegisterNotifyTarget(TAgentState& state, std::uint64_t window, std::int64_t message,
                                        std::uint64_t agentWindow);
// Nothing while no target is registered.
std::optional<TPost> NotificationFor(const TNotifyTarget& target, std::int32_t code, std::int64_t value);

// What the X_ agent takes from its command line: /SleepX= and the override list /TRANSIENTx=.
struct TAgentStartParams {
    std::int64_t sleepX = -1;
    std::string transientX;
};
TAgentState StartAgentState(const TAgentStartParams& params, TOverrides& overrides);

// The plain agent's requests: /STOP=, /WM_MSG= and /TEST= as read from its command line.
struct TAgentRequests {
    std::int64_t stop = -1;
    std::string wmMsg;
    std::int64_t test = -1;
};
// A message for the X_ agent's window, with the run log line written before it is posted (empty:
// none).
struct TAgentRequestPost {
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::string logLine;

    bool operator==(const TAgentRequestPost&) const = default;
};
// In the order to post. xPath is the X_ agent's file; nothing is posted when it does not exist.
// wasRunning: an X_ agent ran before this plain agent started; a new one asked to check is asked
// to end two ticks later too.
std::vector<TAgentRequestPost> AgentRequestsToPost(const TAgentRequests& requests, bool wasRunning,
                                                   const std::string& xPath, bool xExists);
