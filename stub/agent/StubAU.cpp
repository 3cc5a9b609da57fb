// The update cycle and the agent messages are not built yet. Until they are, the X_ agent ends at
// its first tick with a non-zero exit code, test mode stays off, agent messages are answered with
// 0 and nothing is handed over; each says so in the debug output.
#include "StubAU.h"

#include "RunLog.h"
#include "StubParams.h"
#include "UtilsWin.h"

#include <string>

TUpdateAgent::TUpdateAgent()
{
    const std::int64_t sleep = IntParam("/SleepX=", -1);
    if (sleep >= 0)
        state_.timerCount = static_cast<std::int32_t>(-sleep);
}

void TUpdateAgent::Tick(HWND window)
{
    KillTimer(window, 1);
    DebugPidLine("AutoUpdateTick: the update cycle is not built");
    exitCode_ = 1;
    PostQuitMessage(0);
}

LRESULT TUpdateAgent::WindowMessage(HWND, UINT message, WPARAM, LPARAM)
{
    DebugPidLine("AgentWindowMessage(" + std::to_string(message) + "): the agent messages are not built");
    return 0;
}

void TUpdateAgent::MessageLoopEnded() { PostToPartner(state_.notificationTarget, 43, 0); }

bool CheckTestMode(bool)
{
    DebugPidLine("CheckTestMode: the test mode is not built");
    return false;
}

bool HandleParamOK(bool)
{
    WriteRunLog("HandleParamOK() --- Start");
    DebugPidLine("HandleParamOK: the hand-over to the X_ agent is not built");
    WriteRunLog("HandleParamOK() --- End");
    return false;
}
