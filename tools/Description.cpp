#include "Description.h"

#include "DescriptionSyntax.h"
#include "FileInfo.h"
#include "PackageLayout.h"
#include "Signing.h"
#include "SLangId.h"
#include "Utils.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

// Reads one section after the other into a setup description.
class DescriptionParser : public DescriptionSyntax {
public:
    using DescriptionSyntax::DescriptionSyntax;

    SetupDescription Parse(const std::string& text)
    {
        ReadLines(text);
        Finish();
        return d_;
    }

private:
    void StartSection(const std::string& header) override;
    void Item(const std::string& key, const std::string& value) override;
    void SetupItem(const std::string& key, const std::string& value);
    void AgentItem(const std::string& key, const std::string& value);
    void WebItem(const std::string& key, const std::string& value);
    void LanguageItemLine(const std::string& key, const std::string& value);
    void FilesItem(const std::string& key, const std::string& value);
    void AddFolder(const std::string& value, bool compressed);
    void Finish();

    std::string RecordField(const std::string& value) const;
    std::string PublicKeyItem(const std::string& key, const std::string& value) const;

    std::string section_;
    SetupDescription d_;
};

void DescriptionParser::StartSection(const std::string& header)
{
    section_ = header;
    if (StartsWith("language ", header, true)) {
        const std::string language = Trim(header.substr(9));
        if (!IsLanguageName(language))
            Fail("unknown language '" + language + "' (use an English name of the language table, e.g. English, German)");
        for (const LanguageSection& l : d_.languages)
            if (SameTextTrimmed(l.name, language))
                Fail("language '" + language + "' is described twice");
        d_.languages.push_back({language, {}});
        section_ = "language";
        return;
    }
    if (header != "setup" && header != "agent" && header != "web" && header != "files")
        Fail("unknown section [" + header + "]");
    CountSection(header);
    if (header == "web")
        d_.web.emplace();
}

void DescriptionParser::Item(const std::string& key, const std::string& value)
{
    if (section_ == "setup")
        SetupItem(key, value);
    else if (section_ == "agent")
        AgentItem(key, value);
    else if (section_ == "web")
        WebItem(key, value);
    else if (section_ == "language")
        LanguageItemLine(key, value);
    else
        FilesItem(key, value);
}

void DescriptionParser::SetupItem(const std::string& key, const std::string& value)
{
    static const std::map<std::string, std::uint8_t> flagKeys = {
        {"always-show-temp-notice", FlagAlwaysShowTempNotice},
        {"spanned-cd-set", FlagSpannedCdSet},
        {"show-activity-bar", FlagShowActivityBar},
        {"debug-log", FlagDebugLog},
    };
    const std::map<std::string, bool*> byteKeys = {
        {"web-setup", &d_.webSetup},
        {"ask-before-download", &d_.askBeforeDownload},
        {"write-agent", &d_.writeAgent},
        {"auto-update-prog", &d_.autoUpdateProg},
        {"checksum", &d_.checksum},
        {"end-mark", &d_.endMark},
    };
    if (const auto flag = flagKeys.find(key); flag != flagKeys.end()) {
        d_.flags = static_cast<std::uint8_t>(Yes(value) ? d_.flags | flag->second : d_.flags & ~flag->second);
    } else if (const auto byte = byteKeys.find(key); byte != byteKeys.end()) {
        *byte->second = Yes(value);
    } else if (key == "stub") {
        d_.stub = Path(value);
    } else if (key == "output") {
        d_.output = Path(value);
    } else if (key == "append") {
        d_.append = Path(value);
    } else if (key == "part-size") {
        d_.partSize = Size(value);
    } else if (key == "code-page") {
        d_.codePage = StrToIntDef(value, -1);
        if (!DoubleByteLeadTest(d_.codePage))
            Fail("code-page names a double-byte code page: 932, 936, 949 or 950");
    } else if (key == "compression-level") {
        d_.compressionLevel = StrToIntDef(value, -1);
        if (d_.compressionLevel < 1 || d_.compressionLevel > 9)
            Fail("compression-level is a number from 1 to 9");
    } else {
        Fail("unknown key '" + key + "' in [setup]");
    }
}

void DescriptionParser::AgentItem(const std::string& key, const std::string& value)
{
    AgentSection& a = d_.agent;
    if (key == "location")
        a.location = RecordField(value);
    else if (key == "info-file")
        a.infoFile = RecordField(value);
    else if (key == "agent-file")
        a.agentFile = RecordField(value);
    else if (key == "token")
        a.token = value;
    else if (key == "hidden")
        a.hidden = Yes(value);
    else if (key == "public-key" || key == "signing-key")
        a.publicKey = PublicKeyItem(key, value);
    else
        Fail("unknown key '" + key + "' in [agent]");
}

void DescriptionParser::WebItem(const std::string& key, const std::string& value)
{
    WebSection& w = *d_.web;
    if (key == "location")
        w.location = RecordField(value);
    else if (key == "file")
        w.file = RecordField(value);
    else if (key == "skip-local")
        w.skipLocal = Yes(value);
    else if (key == "token")
        w.token = value;
    else if (key == "size")
        w.size = Size(value);
    else if (key == "size-of") {
        std::error_code error;
        w.size = fs::file_size(Path(value), error);
        if (error)
            Fail("cannot read the size of " + Path(value).string());
    } else
        Fail("unknown key '" + key + "' in [web]");
}

void DescriptionParser::LanguageItemLine(const std::string& key, const std::string& value)
{
    if (!IsLanguageKey(key))
        Fail("unknown text key '" + key + "' (keys: s0 to s8, s10 to s12, BtnText, Attention, Confirm, Error, Charset, FontSize, FontName)");
    if (value.find_first_of("\x01\x02") != std::string::npos)
        Fail("the bytes 0x01 and 0x02 cannot stand in a text");
    // The stub reads its texts with the blank before every "=" dropped.
    if (value.find(" =") != std::string::npos)
        Fail("a blank before '=' cannot stand in a text: the stub would show '" + ReplaceText(value, " =", "=") + "'");
    std::vector<LanguageItem>& items = d_.languages.back().items;
    for (const LanguageItem& item : items)
        if (AnsiUpperCase(item.key) == AnsiUpperCase(key))
            Fail("key '" + key + "' is given twice");
    items.push_back({key, value});
}

void DescriptionParser::FilesItem(const std::string& key, const std::string& value)
{
    if (key == "compress" || key == "store")
        d_.files.push_back({Path(value), key == "compress"});
    else if (key == "compress-folder" || key == "store-folder")
        AddFolder(value, key == "compress-folder");
    else if (key == "run")
        d_.run = value;
    else if (key == "run-arguments")
        d_.runArguments = RecordField(value);
    else
        Fail("unknown key '" + key + "' in [files]");
}

void DescriptionParser::AddFolder(const std::string& value, bool compressed)
{
    const fs::path folder = Path(value);
    std::error_code error;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file())
            Fail(it->path().string() + " is not a plain file: a setup packs the files of one folder, without subfolders");
        found.push_back(it->path());
    }
    if (error)
        Fail("cannot list the folder " + folder.string());
    // Byte order of the names, so the package is the same on every system.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    for (const fs::path& file : found)
        d_.files.push_back({file, compressed});
}

void DescriptionParser::Finish()
{
    if (d_.stub.empty())
        FailFile("[setup] names no stub (the packstub.exe image)");
    if (d_.output.empty())
        FailFile("[setup] names no output file");
    if (!d_.append.empty() && !d_.endMark)
        FailFile("'append' needs 'end-mark = yes', or the appended bytes would hide the trailer");
    // Without a double-byte code page every byte of a name is a character of its own.
    const LeadByteTest leadByte = d_.codePage ? DoubleByteLeadTest(d_.codePage) : +[](char) { return false; };
    std::map<std::string, fs::path> names;
    for (const PackedFile& file : d_.files) {
        const std::string name = file.source.filename().string();
        if (!IsPlainFileName(name, leadByte))
            FailFile("'" + name + "' is not a plain file name that can be extracted as it is");
        const auto [at, added] = names.emplace(AnsiUpperCase(name), file.source);
        if (!added)
            FailFile("two files are packed under the name '" + name + "': " + at->second.string() + " and " +
                     file.source.string());
    }
    if (!d_.run.empty() && !names.count(AnsiUpperCase(d_.run)))
        FailFile("the program to run, '" + d_.run + "', is not among the packed files");
    if (d_.run.empty() && !d_.runArguments.empty())
        FailFile("run-arguments without a program to run");
}

std::string DescriptionParser::RecordField(const std::string& value) const
{
    if (value.find('|') != std::string::npos)
        Fail("'|' separates the fields of a package record and cannot stand in '" + value + "'");
    return value;
}

// The key as text or, from a key file, the public half of it; a fault names this line.
std::string DescriptionParser::PublicKeyItem(const std::string& key, const std::string& value) const
{
    try {
        return key == "public-key" ? CheckedPublicKeyText(value) : PublicKeyTextOf(ReadFileBytes(Path(value)), Path(value).string());
    } catch (const BuildError& e) {
        Fail(e.what());
    }
}

} // namespace

std::string ReadFileBytes(const fs::path& path)
{
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f)
        throw BuildError("cannot read " + path.string());
    std::string bytes;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        throw BuildError("cannot read " + path.string());
    return bytes;
}

SetupDescription ReadDescription(const fs::path& path)
{
    const fs::path base = path.has_parent_path() ? path.parent_path() : fs::path(".");
    return ParseDescription(ReadFileBytes(path), base, path.string());
}

SetupDescription ParseDescription(const std::string& text, const fs::path& baseFolder, const std::string& displayName)
{
    return DescriptionParser(baseFolder, displayName).Parse(text);
}
