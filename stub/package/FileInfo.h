// TGFileInfo: read-only view of the package of an executable or part file: its trailer, the
// language block, the agent and web records, the localized texts, the space estimate and tokens.
#pragma once

#include "PackageLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The text blocks: the language block (entries "\x01" + name + "\x01" + key=value fields each
// ending in "\x01", each entry ending in "\x02", the block starting with "\x02"), and the agent
// and web records, delimited lists with their fields in these positions. The setup builder
// writes them with the encoders below; TGFileInfo reads them. The agent record's public key field
// came later: records without it are whole, and readers of the first five fields ignore it.
enum AgentRecordField : int {
    AgentLocationField, AgentInfoFileField, AgentFileField, AgentTokenField, AgentHiddenField, AgentPublicKeyField
};
enum WebRecordField : int { WebLocationField, WebFileField, WebSkipLocalField, WebTokenField, WebSizeField };

struct TLanguageItem {
    std::string key, value;
};
struct TLanguageEntry {
    std::string name;
    std::vector<TLanguageItem> items;
};
// Encoded, a token is in its stored (scrambled) form. The public key, when there is one, checks
// the signatures of the agent's updates: 128 hexadecimal digits, X then Y of a P-256 point.
struct TAgentRecord {
    std::string location, infoFile, agentFile, token;
    bool hidden = false;
    std::string publicKey;
};
struct TWebRecord {
    std::string location, file, token;
    bool skipLocal = false;
    std::uint64_t size = 0;
};

// An empty text for no entries.
std::string EncodeLanguageBlock(const std::vector<TLanguageEntry>& entries);
std::string EncodeAgentRecord(const TAgentRecord& record);
std::string EncodeWebRecord(const TWebRecord& record);

// The keys of a language entry and the stub's built-in text for each (empty for an unknown key).
bool IsLanguageKey(std::string_view key);
std::string BuiltInText(std::string_view key);

class TGFileInfo {
public:
    // A missing file, or one without the package magic, gives empty texts; the trailer is then
    // all zero (missing file) or as read.
    explicit TGFileInfo(const std::string& path);
    explicit TGFileInfo(const PackageSource& file);

    const TTrailer& Trailer() const { return trailer_; }
    const std::string& LanguageBlock() const { return languageBlock_; }
    const std::string& AgentRecord() const { return agentRecord_; }
    const std::string& WebRecord() const { return webRecord_; }

    bool AlwaysShowTempNotice() const { return trailer_.HasFlags(FlagAlwaysShowTempNotice); }
    bool SpannedCdSet() const { return trailer_.HasFlags(FlagSpannedCdSet); }
    bool ShowActivityBar() const { return trailer_.HasFlags(FlagShowActivityBar); }
    bool DebugLog() const { return trailer_.HasFlags(FlagDebugLog); }
    bool WebSetup() const { return trailer_.ByteSet(TTrailer::OffWebSetup); }
    bool AskBeforeDownload() const { return trailer_.ByteSet(TTrailer::OffAskBeforeDownload); }
    bool WriteAgent() const { return trailer_.ByteSet(TTrailer::OffWriteAgent); }
    bool AutoUpdateProg() const { return trailer_.ByteSet(TTrailer::OffAutoUpdateProg); }

    // Bytes needed to extract onto the drive of path, by that drive's cluster size.
    double SpaceRequired(const std::string& path) const;
    double SpaceRequiredForCluster(std::uint64_t clusterSize) const;

    std::string AgentLocation() const;
    std::string InfoFileName() const;
    std::string OriginalFileName() const;
    std::string AgentFileName() const;
    std::string AgentToken(bool plain) const;
    bool HiddenSetup() const;
    // The key text as stored, empty when the record has none; its form is not checked here.
    std::string AgentPublicKey() const;
    std::string WebLocation() const;
    std::string WebFileName() const;
    bool WebSkipLocal() const;
    std::string WebToken(bool plain) const;
    std::string WebFileSize() const;
    bool SameWebToken(const TGFileInfo& other) const;

    // The value of key name in the language entry chosen for the process, else defaultText. The
    // entry is chosen by the first call in the process, from the block of the instance it is made
    // on, and kept.
    std::string Text(std::string_view name, std::string_view defaultText) const;
    // The same with the built-in text as default.
    std::string Text(std::string_view name) const;
    int Charset() const;
    int FontSize() const;
    std::string FontName() const;

    // Lets a test choose the language anew within one process.
    static void ForgetLanguageChoice();

private:
    void ReadTextBlocks(const PackageSource& file);

    TTrailer trailer_;
    std::string languageBlock_, agentRecord_, webRecord_;
};

// OwnInfo: the package information of the running program's file, held by the program start for
// the whole run; an empty package while none is held.
const TGFileInfo& OwnInfo();

class TOwnInfoHolder {
public:
    explicit TOwnInfoHolder(const std::string& programPath);
    ~TOwnInfoHolder();
    TOwnInfoHolder(const TOwnInfoHolder&) = delete;
    TOwnInfoHolder& operator=(const TOwnInfoHolder&) = delete;
};
