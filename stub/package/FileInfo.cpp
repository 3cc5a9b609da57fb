#include "FileInfo.h"

#include "KSUB.h"
#include "PackageTokens.h"
#include "PathText.h"
#include "SLangId.h"
#include "Utils.h"

#include <array>

namespace {

struct KeyText {
    const char* key;
    const char* text;
};

const KeyText BuiltInTexts[] = {
    {"s0", "Kestix Installation Suite"},
    {"s1", "Extracting Files..."},
    {"s2", "Kestix will extract files to your Temp Drive (<DRIVE>)<P>"},
    {"s3", "Limited Free Space on your Temp Drive! (<DRIVE>)<P>"},
    {"s4", "<P>Estimated space required on your Temp drive is: <T>  <SPACE_REQ> MB<P>"},
    {"s5", "Free space available on your Temp drive is: <T>  <SPACE_AVAIL> MB<P>"},
    {"s6", "<P>Continue with Setup?<P>"},
    {"s7", "Bad CRC!<P>This indicates that your setup file might be corrupted..."},
    {"s8", "Please insert <B>DISK #<DISK_NUM></B> and press OK to continue"},
    {"s10", "Downloading File..."},
    {"s11", "<b>INTERNET DOWNLOAD</b><p><p>Kestix will download the Setup File from the Internet...<p>"
            "Please make sure your Internet connection is properly set.<p><p>Continue with Setup?<p><P>Size: <SIZE> MB<P>"},
    {"s12", "No valid Internet Connection.<p>Can not Download File!"},
    {"BtnText", "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|"},
    {"Attention", "Attention"},
    {"Confirm", "Confirm"},
    {"Error", "Error"},
    {"Charset", "0"},
    {"FontSize", "8"},
    {"FontName", "Tahoma"},
};

const KeyText* FindKey(std::string_view key)
{
    for (const KeyText& entry : BuiltInTexts)
        if (AnsiUpperCase(entry.key) == AnsiUpperCase(std::string(key)))
            return &entry;
    return nullptr;
}

// The language entry of the process: empty until the first text lookup, then an entry or "*".
std::string languageChoice;

std::unique_ptr<TGFileInfo> ownInfo;

// "|" + each field + "|", the fields in their positions; trailing fields left out when unused.
template <std::size_t N>
std::string EncodeRecord(const std::array<std::string, N>& fields, std::size_t used = N)
{
    std::string record = "|";
    for (std::size_t i = 0; i < used; ++i)
        record += fields[i] + "|";
    return record;
}

} // namespace

std::string EncodeLanguageBlock(const std::vector<TLanguageEntry>& entries)
{
    if (entries.empty())
        return {};
    std::string block = "\x02";
    for (const TLanguageEntry& entry : entries) {
        block += "\x01" + entry.name + "\x01";
        for (const TLanguageItem& item : entry.items)
            block += item.key + "=" + item.value + "\x01";
        block += "\x02";
    }
    return block;
}

std::string EncodeAgentRecord(const TAgentRecord& record)
{
    std::array<std::string, 6> fields;
    fields[AgentLocationField] = record.location;
    fields[AgentInfoFileField] = record.infoFile;
    fields[AgentFileField] = record.agentFile;
    fields[AgentTokenField] = record.token;
    fields[AgentHiddenField] = record.hidden ? "1" : "0";
    fields[AgentPublicKeyField] = record.publicKey;
    // Without a key the record keeps the five fields every agent reads.
    const std::size_t used = record.publicKey.empty() ? std::size_t{AgentPublicKeyField} : fields.size();
    return EncodeRecord(fields, used);
}

std::string EncodeWebRecord(const TWebRecord& record)
{
    std::array<std::string, 5> fields;
    fields[WebLocationField] = record.location;
    fields[WebFileField] = record.file;
    fields[WebSkipLocalField] = record.skipLocal ? "1" : "0";
    fields[WebTokenField] = record.token;
    fields[WebSizeField] = std::to_string(record.size);
    return EncodeRecord(fields);
}

bool IsLanguageKey(std::string_view key) { return FindKey(key) != nullptr; }

std::string BuiltInText(std::string_view key)
{
    const KeyText* entry = FindKey(key);
    return entry ? entry->text : "";
}

TGFileInfo::TGFileInfo(const std::string& path)
{
    if (const auto file = OpenPackageSource(path))
        *this = TGFileInfo(*file);
}

TGFileInfo::TGFileInfo(const PackageSource& file)
{
    trailer_ = ReadTrailer(file);
    if (trailer_.HasMagic())
        ReadTextBlocks(file);
}

void TGFileInfo::ReadTextBlocks(const PackageSource& file)
{
    const std::uint64_t end = PackageEnd(file);
    std::string* const blocks[] = {&languageBlock_, &agentRecord_, &webRecord_};
    const int count = trailer_.TextBlockCount() >= 3 ? 3 : 2;
    std::uint64_t at = trailer_.FirstBlockOffset();
    for (int i = 0; i < count; ++i) {
        PackageBlock block = ReadBlock(file, at, end);
        *blocks[i] = std::move(block.data);
        at = block.next;
    }
}

double TGFileInfo::SpaceRequired(const std::string& path) const { return SpaceRequiredForCluster(DriveClusterSize(path)); }

double TGFileInfo::SpaceRequiredForCluster(std::uint64_t clusterSize) const
{
    return trailer_.SpaceRequired(SpaceEntryForCluster(clusterSize));
}

std::string TGFileInfo::AgentLocation() const { return SUB::Field(agentRecord_, AgentLocationField, ""); }
std::string TGFileInfo::InfoFileName() const { return FileNameOf(SUB::Field(agentRecord_, AgentInfoFileField, "")); }
std::string TGFileInfo::OriginalFileName() const { return TextBefore(InfoFileName(), ".", InfoFileName()) + ".original"; }
std::string TGFileInfo::AgentFileName() const { return SUB::Field(agentRecord_, AgentFileField, ""); }

std::string TGFileInfo::AgentToken(bool plain) const
{
    const std::string stored = SUB::Field(agentRecord_, AgentTokenField, "");
    return plain ? DescrambleToken(stored) : stored;
}

bool TGFileInfo::HiddenSetup() const { return SUB::Field(agentRecord_, AgentHiddenField, "") == "1"; }
std::string TGFileInfo::AgentPublicKey() const { return SUB::Field(agentRecord_, AgentPublicKeyField, ""); }
std::string TGFileInfo::WebLocation() const { return SUB::Field(webRecord_, WebLocationField, ""); }
std::string TGFileInfo::WebFileName() const { return SUB::Field(webRecord_, WebFileField, ""); }
bool TGFileInfo::WebSkipLocal() const { return SUB::Field(webRecord_, WebSkipLocalField, "") == "1"; }

std::string TGFileInfo::WebToken(bool plain) const
{
    const std::string stored = SUB::Field(webRecord_, WebTokenField, "");
    return plain ? DescrambleToken(stored) : stored;
}

std::string TGFileInfo::WebFileSize() const { return SUB::Field(webRecord_, WebSizeField, ""); }

bool TGFileInfo::SameWebToken(const TGFileInfo& other) const { return WebToken(true) == other.WebToken(true); }

std::string TGFileInfo::Text(std::string_view name, std::string_view defaultText) const
{
    if (languageChoice.empty())
        languageChoice = ChooseLanguageEntry(languageBlock_);
    if (languageChoice.size() <= 1)
        return std::string(defaultText);
    return SUB::Value(languageChoice, name, defaultText, "");
}

std::string TGFileInfo::Text(std::string_view name) const { return Text(name, BuiltInText(name)); }

int TGFileInfo::Charset() const { return StrToIntDef(Text("Charset", "0"), 0); }
int TGFileInfo::FontSize() const { return StrToIntDef(Text("FontSize", "8"), 8); }
std::string TGFileInfo::FontName() const { return Text("FontName", "Tahoma"); }

void TGFileInfo::ForgetLanguageChoice() { languageChoice.clear(); }

const TGFileInfo& OwnInfo()
{
    static const TGFileInfo none("");
    return ownInfo ? *ownInfo : none;
}

TOwnInfoHolder::TOwnInfoHolder(const std::string& programPath) { ownInfo = std::make_unique<TGFileInfo>(programPath); }

TOwnInfoHolder::~TOwnInfoHolder() { ownInfo.reset(); }
