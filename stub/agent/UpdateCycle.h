// The update cycle in the order it runs: the tick that decides whether to probe, the test-mode
// check, the probe with its chain of checks, and the end of an interactive check. Everything that
// touches the system (clock, registry, boxes, downloads, the installation) goes through
// TAgentHost, so the agent role is a thin layer that implements the host and calls Tick for each
// timer message.
#pragma once

#include "AgentCommands.h"
#include "UpdateDecision.h"

#include <cstdint>
#include <optional>
#include <string>

class TAgentHost {
public:
    virtual ~TAgentHost() = default;

    virtual const TAgentSettings& Settings() const = 0;
    virtual TDateTime LocalNow() = 0;
    virtual std::uint32_t TickCount() = 0;
    virtual TTestModeValues ReadTestModeValues() = 0;

    // The debug output: the text right after the process id, or bare; and the run log.
    virtual void Debug(const std::string& text) = 0;
    virtual void DebugBare(const std::string& text) = 0;
    virtual void RunLog(const std::string& text) = 0;

    virtual void Post(const TPost& post) = 0;
    // The agent's message loop ends once the tick has returned.
    virtual void PostQuit() = 0;

    virtual void SetMessageFont(const std::string& fontName, std::int32_t fontSize, std::int32_t charSet) = 0;
    // True on Yes for a question; true for the other kinds.
    virtual bool ShowBox(const TAgentBox& box) = 0;
    // Waits a second while dispatching messages, then hides the status window.
    virtual void EndInteractiveWait() = 0;

    virtual std::string AgentLocation() = 0;
    // DownloadFileAU of the INFO file from location.
    virtual TInfoFetch FetchInfoFile(const std::string& location) = 0;
    struct TConnection {
        bool connected;
        std::string netError;
    };
    virtual TConnection InternetConnected() = 0;
    virtual std::optional<std::int64_t> LocalFileSize(const std::string& path) = 0;
    virtual std::int64_t HttpFileSize(const std::string& webAddress) = 0;
    virtual bool DeveloperMode() = 0;

    virtual bool PerformAutoInform() = 0;
    // True when an update was installed.
    virtual bool PerformAutoUpdate() = 0;
    virtual void ReStartAutoUpdateExe() = 0;
};

class TUpdateCycle {
public:
    TUpdateCycle(TAgentState& state, TAgentHost& host) : state_(state), host_(host) {}

    // One timer message. Returns at once while another tick runs (boxes and downloads dispatch
    // messages, so timer messages arrive inside a tick).
    void Tick();
    bool CheckTestMode(bool force);
    // Posts the notification when a target is registered.
    void Notify(std::int32_t code, std::int64_t value);

    // The parts of a tick, each run by Tick.
    TShotTime ShotTimeStatus();
    bool AskBeforeCheck();
    void PerformShot();
    TCheckCode GetOkToPerformAU(bool infoFetched);

private:
    void JustDownloadInfoFile();
    void ConsiderProbe();
    void CountTick();
    TInfoFetch FetchInfoFile();
    bool SizeCheckPasses();
    void ActOnRelease();
    void ReportInteractiveCheck(const std::string& infoError, TCheckCode code);
    std::int64_t SecondsNow();

    TAgentState& state_;
    TAgentHost& host_;
};
