// The installation of an update as the X_ agent serves it: the agent's own download of the UPDATE
// file, the product stopped and started through the process control, the new setup run through
// the setup launch, the agent's own restart through the one process starter.
#pragma once

#include "StubGlob.h"
#include "UpdateCycle.h"
#include "UpdateInstall.h"

class TWinInstallHost final : public TInstallHost {
public:
    TWinInstallHost(const TSettings& settings, const TOverrides& overrides, TAgentState& state, TUpdateCycle& cycle)
        : settings_(settings), overrides_(overrides), state_(state), cycle_(cycle)
    {
    }

    const TAgentSettings& Settings() const override { return settings_; }
    void Debug(const std::string& text) override;
    void DebugBare(const std::string& text) override;
    void RunLog(const std::string& text) override;
    bool ShowBox(const TAgentBox& box) override;
    void Wait(std::int32_t ms) override;
    void Notify(std::int32_t code, std::int64_t value) override { cycle_.Notify(code, value); }
    void PostQuit() override;

    bool FetchUpdateFile(const std::string& location, const std::string& fileName) override;
    std::string AgentFolder() override;
    std::string InfoFilePath() override { return settings_.Path(SettingsFile::Info); }
    std::string ExpandProductPath(const std::string& path, const std::string& targetDir, const std::string& sharedDir,
                                  const std::string& auxiliaryDir) override;

    bool ProgramRunning(const std::string& program) override;
    void StopProgram(const std::string& program, TShutDown method) override;
    void StartProgram(const std::string& program) override;

    bool RunSetup(const std::string& setupFile, const std::string& engineParameter, bool foreground) override;
    void RemoveFile(const std::string& path) override;

    std::string AgentFileName() override;
    std::string OverrideList() override { return overrides_.ListText(); }
    void StartHidden(const std::string& program, const std::string& parameters) override;
    void EndAgent() override;

private:
    const TSettings& settings_;
    const TOverrides& overrides_;
    TAgentState& state_;
    TUpdateCycle& cycle_;
};
