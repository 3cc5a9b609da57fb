// The installation of a new release: the agent asks as the INFO file requires, fetches the new
// setup (the UPDATE file), stops the running product by the INFO file's method, runs the setup,
// records the new version, tells the user and starts the product again. Afterwards the agent
// replaces itself with the agent the new setup installed.
//
// Everything that touches the system goes through TInstallHost; the agent role implements it
// over the setup launch, the process control and the agent's download.
#pragma once

#include "AgentState.h"
#include "UpdateDecision.h"

#include <cstdint>
#include <string>

// How the running product is stopped before the new setup runs, from the INFO file's
// ShutDownMethod; WaitOnly for any text that names no method, the empty one included.
enum class TShutDown { MessageBox, Close, Quit, Terminate, DontShutDown, WaitOnly };
TShutDown ShutDownOf(const std::string& methodText);

class TInstallHost {
public:
    virtual ~TInstallHost() = default;

    virtual const TAgentSettings& Settings() const = 0;
    // A debug line after the process id, a bare debug line, a run log line.
    virtual void Debug(const std::string& text) = 0;
    virtual void DebugBare(const std::string& text) = 0;
    virtual void RunLog(const std::string& text) = 0;
    // True on Yes for a question; true for the other kinds.
    virtual bool ShowBox(const TAgentBox& box) = 0;
    // Waits while dispatching messages, so the agent's window goes on answering.
    virtual void Wait(std::int32_t ms) = 0;
    virtual void Notify(std::int32_t code, std::int64_t value) = 0;
    // The agent's message loop ends once the tick has returned.
    virtual void PostQuit() = 0;

    // DownloadFileAU of the UPDATE kind: the file arrives in the agent's folder under fileName;
    // true when it arrived and passed its checks.
    virtual bool FetchUpdateFile(const std::string& location, const std::string& fileName) = 0;
    // The agent's folder, ending with "\".
    virtual std::string AgentFolder() = 0;
    virtual std::string InfoFilePath() = 0;
    // The path with its folder variables expanded, the product's install folders set first.
    virtual std::string ExpandProductPath(const std::string& path, const std::string& targetDir,
                                          const std::string& sharedDir, const std::string& auxiliaryDir) = 0;

    virtual bool ProgramRunning(const std::string& program) = 0;
    // Posts the close or quit request to the program's main window, or terminates its process.
    virtual void StopProgram(const std::string& program, TShutDown method) = 0;
    // Starts the program shown normally; a failure is not reported.
    virtual void StartProgram(const std::string& program) = 0;

    // Extracts and runs the setup file with the engine parameter (in the foreground or hidden),
    // then removes the extraction folder; true when the setup reported success.
    virtual bool RunSetup(const std::string& setupFile, const std::string& engineParameter, bool foreground) = 0;
    virtual void RemoveFile(const std::string& path) = 0;

    // The agent's own file name (the plain agent's) and the list text of its run-time overrides.
    virtual std::string AgentFileName() = 0;
    virtual std::string OverrideList() = 0;
    // Starts the program hidden; a failure is not reported.
    virtual void StartHidden(const std::string& program, const std::string& parameters) = 0;
    // Ends this agent: its window goes, and with it the message loop.
    virtual void EndAgent() = 0;
};

// True when the new setup ran and reported success.
bool PerformAutoUpdate(TInstallHost& host, TAgentState& state);

// After a successful update, unless a quit countdown is pending: the plain agent (which the
// setup may have replaced) is started to take over, and this agent ends.
void ReStartAutoUpdateExe(TInstallHost& host, const TAgentState& state);
