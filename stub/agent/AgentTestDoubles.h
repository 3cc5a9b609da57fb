// Test doubles of the agent's seams: the two settings files in memory, read with the real reading
// rules, and a host that records what the update cycle asks of the system.
#pragma once

#include "UpdateCycle.h"
#include "Utils.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class TMemorySettings : public TAgentSettings {
public:
    explicit TMemorySettings(const TOverrides& overrides) : overrides_(overrides) {}

    void Set(const TSettingKey& key, const std::string& text) { texts_[Where(key.file, key.section, key.name)] = text; }
    void SetMessage(const std::string& name, const std::string& text)
    {
        texts_[Where(SettingsFile::Original, MessageSection, name)] = text;
    }
    // The stored text, empty when missing.
    std::string Stored(SettingsFile file, const std::string& section, const std::string& name) const
    {
        const auto found = texts_.find(Where(file, section, name));
        return found == texts_.end() ? "" : found->second;
    }
    std::string Stored(const TSettingKey& key) const { return Stored(key.file, key.section, key.name); }

    std::string Read(const TTextKey& key) const override { return RawText(key); }
    std::int64_t Read(const TIntKey& key) const override { return IntSettingOf(key, RawText(key)); }
    std::int32_t Read(const TInt32Key& key) const override { return Int32SettingOf(key, RawText(key)); }
    bool Read(const TSwitchKey& key) const override
    {
        if (key.overridePosition >= 0 && overrides_.IsSet(key.overridePosition))
            return overrides_.Get(key.overridePosition) == 1;
        return key.name != nullptr && SwitchSettingOf(RawText(key));
    }
    bool Write(const TIntKey& key, std::int64_t value) const override { return Store(key, std::to_string(value)); }
    bool Write(const TInt32Key& key, std::int32_t value) const override { return Store(key, std::to_string(value)); }
    bool Write(const TTimeKey& key, std::int64_t seconds) const override
    {
        Store(key, std::to_string(seconds));
        texts_[Where(key.file, key.section, key.readableName)] = AgentSecondsText(seconds);
        return true;
    }
    std::string MessageText(std::string_view name) const override
    {
        const std::string text = Stored(SettingsFile::Original, MessageSection, std::string(name));
        return text.empty() ? BuiltInMessageText(name) : text;
    }

private:
    using TWhere = std::tuple<SettingsFile, std::string, std::string>;
    static TWhere Where(SettingsFile file, const std::string& section, const std::string& name)
    {
        return {file, section, name};
    }
    std::string RawText(const TSettingKey& key) const
    {
        const std::string text = key.name == nullptr ? "" : Stored(key);
        return text.empty() ? key.defaultText : text;
    }
    bool Store(const TSettingKey& key, const std::string& text) const
    {
        texts_[Where(key.file, key.section, key.name)] = text;
        return true;
    }

    const TOverrides& overrides_;
    mutable std::map<TWhere, std::string> texts_;
};

// Records every call as a short event in order; the test sets the answers.
class TScriptedHost : public TAgentHost {
public:
    TOverrides overrides;
    TMemorySettings settings{overrides};
    TDateTime now = EncodeDateTime({2026, 12, 12, 10, 0, 0});
    std::uint32_t ticks = 1000000;
    TTestModeValues registry;
    std::string agentLocation = "http://127.0.0.1:8080/release";
    TInfoFetch infoFetch{true, ""};
    bool connected = true;
    std::string netError;
    bool developerMode = false;
    bool answer = true;
    bool updateInstalled = false;
    std::map<std::string, std::int64_t> localFiles;
    std::map<std::string, std::int64_t> webSizes;
    // Runs inside the INFO download, the way dispatched messages reach the agent there.
    std::function<void()> duringInfoFetch;

    std::vector<std::string> events;
    std::vector<std::string> debug;
    std::vector<std::string> runLog;
    std::vector<TAgentBox> boxes;
    std::vector<TPost> posts;
    std::vector<std::string> fetchedFrom;
    int registryReads = 0;

    // A second passes on both clocks.
    void PassSeconds(double seconds)
    {
        now += seconds / 86400.0;
        ticks += static_cast<std::uint32_t>(seconds * 1000);
    }
    std::int64_t SecondsNow() const { return AgentSecondsOf(now); }
    int Count(const std::string& event) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e == event;
        return n;
    }

    const TAgentSettings& Settings() const override { return settings; }
    TDateTime LocalNow() override { return now; }
    std::uint32_t TickCount() override { return ticks; }
    TTestModeValues ReadTestModeValues() override
    {
        ++registryReads;
        return registry;
    }
    void Debug(const std::string& text) override { debug.push_back("<pid>" + text); }
    void DebugBare(const std::string& text) override { debug.push_back(text); }
    void RunLog(const std::string& text) override { runLog.push_back(text); }
    void Post(const TPost& post) override
    {
        posts.push_back(post);
        events.push_back("notify " + std::to_string(post.wParam) + "/" + std::to_string(post.lParam));
    }
    void PostQuit() override { events.push_back("quit"); }
    void SetMessageFont(const std::string&, std::int32_t, std::int32_t) override {}
    bool ShowBox(const TAgentBox& box) override
    {
        boxes.push_back(box);
        events.push_back(box.kind == TBoxKind::Confirm ? "ask" : "box");
        return box.kind != TBoxKind::Confirm || answer;
    }
    void EndInteractiveWait() override { events.push_back("hide"); }
    std::string AgentLocation() override { return agentLocation; }
    TInfoFetch FetchInfoFile(const std::string& location) override
    {
        events.push_back("fetch");
        fetchedFrom.push_back(location);
        if (duringInfoFetch)
            duringInfoFetch();
        return infoFetch;
    }
    TConnection InternetConnected() override { return {connected, netError}; }
    std::optional<std::int64_t> LocalFileSize(const std::string& path) override
    {
        const auto found = localFiles.find(path);
        return found == localFiles.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
    }
    std::int64_t HttpFileSize(const std::string& webAddress) override
    {
        events.push_back("size " + webAddress);
        const auto found = webSizes.find(webAddress);
        return found == webSizes.end() ? -1 : found->second;
    }
    bool DeveloperMode() override { return developerMode; }
    bool PerformAutoInform() override
    {
        events.push_back("inform");
        return true;
    }
    bool PerformAutoUpdate() override
    {
        events.push_back("update");
        return updateInstalled;
    }
    void ReStartAutoUpdateExe() override { events.push_back("restart"); }
};
