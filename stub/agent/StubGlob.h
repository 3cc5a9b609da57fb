// The update settings files of the agent: the ORIGINAL file of the installed product and the INFO
// file of the newest release, both in the agent's folder and named after the agent record of its
// package. Every read opens the file anew through the profile functions, so a missing file reads
// as all defaults and a write takes effect at once.
#pragma once

#include "AgentState.h"
#include "FileInfo.h"
#include "StubGlobCore.h"

#include <cstdint>
#include <string>
#include <string_view>

// agentFolder + the info file's name part; agentFolder + that name up to its first "." +
// ".original".
std::string InfoFilePathOf(const TGFileInfo& info, const std::string& agentFolder);
std::string OriginalFilePathOf(const TGFileInfo& info, const std::string& agentFolder);

// The current time as an agent time value.
std::int64_t AgentSecondsNow();

// None of the switches forced.
const TOverrides& NoOverrides();

class TSettings final : public TAgentSettings {
public:
    // overrides: the switches forced for the life of the agent, held by its owner.
    TSettings(std::string originalPath, std::string infoPath, const TOverrides& overrides = NoOverrides());

    const std::string& Path(SettingsFile file) const;

    std::string Read(const TTextKey& key) const override;
    std::int64_t Read(const TIntKey& key) const override;
    std::int32_t Read(const TInt32Key& key) const override;
    // The run-time override when one is set for the switch, else the key.
    bool Read(const TSwitchKey& key) const override;

    bool Write(const TIntKey& key, std::int64_t value) const override;
    bool Write(const TInt32Key& key, std::int32_t value) const override;
    bool Write(const TTimeKey& key, std::int64_t seconds) const override;

    // Key name of the ORIGINAL file's [AutoUpdate] section: the agent's message texts.
    std::string MessageText(std::string_view name, std::string_view defaultText) const;
    std::string MessageText(std::string_view name) const override;

private:
    std::string RawText(const TSettingKey& key) const;

    std::string originalPath_, infoPath_;
    const TOverrides& overrides_;
};

// The settings files of the running program: in its folder, named by its own package.
const TSettings& AgentSettings();
