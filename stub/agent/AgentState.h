// What the update agent carries from tick to tick while its message loop runs, and the settings
// files as the agent's logic reaches them. The agent role owns one TAgentState; the system side
// gives the settings through TAgentSettings, tests give them from memory.
#pragma once

#include "StubGlobCore.h"

#include <cstdint>
#include <string>
#include <string_view>

// The window that follows the agent's work: a window handle and the message number posted to
// it, both as plain integers. Nothing is posted while either is 0.
struct TNotifyTarget {
    std::uint64_t window = 0;
    std::uint32_t message = 0;

    bool IsSet() const { return window != 0 && message != 0; }
    bool operator==(const TNotifyTarget&) const = default;
};

enum TAgentStatus : std::int32_t {
    AgentIdle = 0,
    AgentFetchingInfo = 1,
    AgentFetchingFile = 2,
    AgentRunningSetup = 3,
};

// InteractiveCheck: requested by a control message, then running for the one tick that handles it.
enum TInteractiveCheck : int {
    InteractiveNone = 0,
    InteractiveRunning = 1,
    InteractiveRequested = 2,
};

constexpr std::int32_t DefaultStartTimerCount = -3;

struct TAgentState {
    // Ticks since start; probes are considered from 1 on, so the first time at the fourth tick.
    std::int32_t AutoUpdateTimerCount = DefaultStartTimerCount;
    int InteractiveCheck = InteractiveNone;
    bool ForceShot = false;
    bool AutoProbe = true;
    // Ticks left until the agent ends; negative: never.
    std::int32_t QuitCountdown = -1;
    // How often the agent has been told when to end (wm_ShutDown, command 30).
    std::uint32_t QuitRequests = 0;
    bool JustDownloadInfoFile = false;
    std::int32_t AgentStatus = AgentIdle;
    bool TickBusy = false;
    bool TestMode = false;
    std::string TestModeURL;
    // Millisecond tick count of the last test-mode check.
    std::uint32_t LastTestModeCheck = 0;
    TNotifyTarget NotifyTarget;

    bool operator==(const TAgentState&) const = default;
};

// The two settings files: the reading rules of StubGlobCore applied to the files' texts, switches
// through the run-time overrides.
class TAgentSettings {
public:
    virtual ~TAgentSettings() = default;

    virtual std::string Read(const TTextKey& key) const = 0;
    virtual std::int64_t Read(const TIntKey& key) const = 0;
    virtual std::int32_t Read(const TInt32Key& key) const = 0;
    virtual bool Read(const TSwitchKey& key) const = 0;

    virtual bool Write(const TIntKey& key, std::int64_t value) const = 0;
    virtual bool Write(const TInt32Key& key, std::int32_t value) const = 0;
    // The seconds and their readable copy.
    virtual bool Write(const TTimeKey& key, std::int64_t seconds) const = 0;

    // A message text of the ORIGINAL file with its built-in default.
    virtual std::string MessageText(std::string_view name) const = 0;
};
