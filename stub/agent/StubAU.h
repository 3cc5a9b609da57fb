// The update agent as the program entry and the status window reach it: the X_ agent's state and
// tick of the update cycle, the test-mode check, the agent window messages and the plain agent's
// hand-over of its command-line requests to the X_ agent.
#pragma once

#include "KDebug.h"
#include "StubGlob.h"

#include <windows.h>

#include <cstdint>

// The state of the update cycle, kept for as long as the agent's message loop runs.
struct TAgentState {
    // Ticks counted since start; probes are considered from 1 on. Starts at -3, or at minus the
    // /SleepX= value when one is given.
    std::int32_t timerCount = -3;
    // A tick is running; message boxes and downloads dispatch messages, so later ticks arrive
    // inside it and return at once.
    bool tickBusy = false;
    // Ticks left until the agent ends; negative: never.
    std::int32_t quitCountdown = -1;
    // 2: an interactive check was requested; 1: it runs in this tick; 0: none.
    int interactiveCheck = 0;
    // The next consideration probes regardless of the timing.
    bool forceShot = false;
    // Receiver of the agent's notifications.
    TPartner notificationTarget;
    // The switches forced for the life of the agent.
    TOverrides overrides;
};

// The X_ agent: the status window's ticks and agent messages, its exit code.
class TUpdateAgent {
public:
    TUpdateAgent();

    // One tick of the update cycle, for each timer message of the agent's status window.
    void Tick(HWND window);
    // wm_ShutDown, wm_LocalMsg and wm_AgentMsg as they reach the agent's window.
    LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The message loop has ended: the notification target hears that the agent goes.
    void MessageLoopEnded();

    const TAgentState& State() const { return state_; }
    int ExitCode() const { return exitCode_; }

private:
    TAgentState state_;
    int exitCode_ = 0;
};

bool CheckTestMode(bool force);
// Posts the requests of the plain agent's command line to the X_ agent; true when it posted any.
bool HandleParamOK(bool wasRunning);
