// The update agent as the program entry and the status window reach it: the X_ agent, which
// serves the update cycle's host over the system (clock, registry, boxes, downloads, window
// messages) and hands its ticks and agent messages to the cycle, and the plain agent's hand-over
// of its command-line requests to the X_ agent.
#pragma once

#include "StubGlob.h"
#include "UpdateCycle.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

// The X_ agent: the status window's ticks and agent messages. It takes /SleepX= and the override
// list /TRANSIENTx= from its command line and checks the test mode as it is made.
class TUpdateAgent final : public TAgentHost {
public:
    TUpdateAgent();

    // One tick of the update cycle, for each timer message of the agent's status window.
    void Tick(HWND window);
    // wm_ShutDown, wm_LocalMsg and wm_AgentMsg as they reach the agent's window.
    LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The message loop has ended: the notification target hears that the agent goes.
    void MessageLoopEnded();

    const TAgentState& State() const { return state_; }
    int ExitCode() const { return 0; }

    // TAgentHost
    const TAgentSettings& Settings() const override { return settings_; }
    TDateTime LocalNow() override;
    std::uint32_t TickCount() override;
    TTestModeValues ReadTestModeValues() override;
    void Debug(const std::string& text) override;
    void DebugBare(const std::string& text) override;
    void RunLog(const std::string& text) override;
    void Post(const TPost& post) override;
    void PostQuit() override;
    void SetMessageFont(const std::string& fontName, std::int32_t fontSize, std::int32_t charSet) override;
    bool ShowBox(const TAgentBox& box) override;
    void EndInteractiveWait() override;
    std::string AgentLocation() override;
    TInfoFetch FetchInfoFile(const std::string& location) override;
    TConnection InternetConnected() override;
    std::optional<std::int64_t> LocalFileSize(const std::string& path) override;
    std::int64_t HttpFileSize(const std::string& webAddress) override;
    bool DeveloperMode() override;
    bool PerformAutoInform() override;
    bool PerformAutoUpdate() override;
    void ReStartAutoUpdateExe() override;

private:
    TOverrides overrides_;
    TSettings settings_;
    TAgentState state_;
    TUpdateCycle cycle_{state_, *this};
};

// The plain agent posts the requests of its command line (/STOP=, /WM_MSG=, /TEST=) to the
// window of the X_ agent that runs xAgentPath, once that window exists; true when it posted any.
bool HandleParamOK(bool wasRunning, const std::string& xAgentPath);
