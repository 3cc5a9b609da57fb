#include "Release.h"

#include "Description.h"
#include "DescriptionSyntax.h"
#include "FileInfo.h"
#include "OutputFiles.h"
#include "PackageLayout.h"
#include "Signing.h"
#include "Utils.h"

#include <climits>

namespace fs = std::filesystem;

const ReleaseSwitch ReleaseSwitches[ReleaseSwitchCount] = {
    {"ask-before-download", "RequestConfirmationBeforeDownload"},
    {"download-mandatory", "RequestConfirmationBeforeDownloadForce"},
    {"ask-before-install", "RequestConfirmationBeforeInstall"},
    {"install-mandatory", "RequestConfirmationBeforeInstallForce"},
    {"background-update", "BackgroundUpdate"},
    {"restart-process", "RestartProcess"},
    {"inform-finish", "InformFinish"},
    {"remove-startup-shortcut", "RemoveStartUpShortcut"},
    {"remove-check-for-new-update-shortcut", "RemoveCheckForNewUpdateShortcut"},
};

namespace {

enum SwitchIndex : std::size_t { AskBeforeDownload, DownloadMandatory, AskBeforeInstall, InstallMandatory, BackgroundUpdate, RestartProcess };

struct ShutDownName {
    const char* name;
    const char* method;
};
// An empty method makes the agent wait until the program has ended, doing nothing to end it.
const ShutDownName ShutDownNames[] = {
    {"message-box", "Issue a Message Box"},
    {"wm-close", "Using WM_CLOSE"},
    {"wm-quit", "Using WM_QUIT"},
    {"terminate", "Using Terminate Process"},
    {"none", "Don't Shut Down"},
    {"wait", ""},
};

// The agents' code page is not known here: every byte of a name is read as a character of its
// own, the strictest reading (a 0x5C byte is a separator).
bool NoLeadBytes(char) { return false; }

// The profile functions read at most this many characters of a value.
constexpr std::size_t IniValueLimit = 10240;
constexpr std::int64_t Int32Max = INT32_MAX;

class ReleaseParser : public DescriptionSyntax {
public:
    using DescriptionSyntax::DescriptionSyntax;

    ReleaseDescription Parse(const std::string& text)
    {
        ReadLines(text);
        Finish();
        return r_;
    }

private:
    void StartSection(const std::string& header) override;
    void Item(const std::string& key, const std::string& value) override;
    void ReleaseItem(const std::string& key, const std::string& value);
    void SwitchItem(const std::string& key, const std::string& value);
    void InformItem(const std::string& key, const std::string& value);
    void Finish();

    void CheckServedName(const fs::path& file, const std::string& key) const;
    std::string IniValue(const std::string& value) const;
    std::string ShutDownMethod(const std::string& value) const;
    std::vector<std::int32_t> VersionList(const std::string& value) const;

    std::string section_;
    bool shutDownGiven_ = false;
    ReleaseDescription r_;
};

void ReleaseParser::StartSection(const std::string& header)
{
    if (header != "release" && header != "switches" && header != "inform")
        Fail("unknown section [" + header + "]");
    CountSection(header);
    section_ = header;
}

void ReleaseParser::Item(const std::string& key, const std::string& value)
{
    if (section_ == "release")
        ReleaseItem(key, value);
    else if (section_ == "switches")
        SwitchItem(key, value);
    else
        InformItem(key, value);
}

void ReleaseParser::ReleaseItem(const std::string& key, const std::string& value)
{
    if (key == "output")
        r_.output = Path(value);
    else if (key == "location")
        r_.location = IniValue(value);
    else if (key == "update-file")
        r_.updateFile = Path(value);
    else if (key == "version")
        r_.version = static_cast<std::int32_t>(Number(value, 1, Int32Max));
    else if (key == "stamp")
        r_.stamp = static_cast<std::int32_t>(Number(value, 1, Int32Max));
    else if (key == "valid-versions")
        r_.validVersions = VersionList(value);
    else if (key == "program-name")
        r_.programName = IniValue(value);
    else if (key == "signing-key")
        r_.signingKey = Path(value);
    else if (key == "shut-down")
        r_.shutDownMethod = ShutDownMethod(value), shutDownGiven_ = true;
    else if (key == "running-process")
        r_.runningProcess = IniValue(value);
    else
        Fail("unknown key '" + key + "' in [release]");
}

void ReleaseParser::SwitchItem(const std::string& key, const std::string& value)
{
    for (std::size_t i = 0; i < ReleaseSwitchCount; ++i)
        if (key == ReleaseSwitches[i].descriptionKey) {
            r_.switches[i] = Yes(value);
            return;
        }
    Fail("unknown key '" + key + "' in [switches]");
}

void ReleaseParser::InformItem(const std::string& key, const std::string& value)
{
    if (key == "inform-only")
        r_.informOnly = Yes(value);
    else if (key == "inform-file")
        r_.informFile = Path(value);
    else if (key == "page")
        r_.informPage = IniValue(value);
    else if (key == "width")
        r_.informWidth = static_cast<std::int32_t>(Number(value, 1, 10000));
    else if (key == "height")
        r_.informHeight = static_cast<std::int32_t>(Number(value, 1, 10000));
    else
        Fail("unknown key '" + key + "' in [inform]");
}

void ReleaseParser::Finish()
{
    if (r_.output.empty())
        FailFile("[release] names no output (the INFO file to write)");
    if (r_.location.empty())
        FailFile("[release] names no location (where the agents fetch the release's files)");
    if (r_.version == 0)
        FailFile("[release] gives no version");
    // The installed product's stamp starts at 0: a release with that stamp would never be offered.
    if (r_.stamp == 0)
        FailFile("[release] gives no stamp (a number above 0 that differs from the last release's)");
    if (r_.updateFile.empty() && !r_.informOnly)
        FailFile("[release] names no update-file (only an inform-only release goes without one)");
    if (r_.informOnly && r_.informFile.empty())
        FailFile("an inform-only release needs an inform-file in [inform]");
    for (const std::int32_t valid : r_.validVersions)
        if (valid >= r_.version)
            FailFile("valid version " + std::to_string(valid) + " is not below version " + std::to_string(r_.version) +
                     ": an installation of it would never take this release");
    if (r_.switches[DownloadMandatory] && !r_.switches[AskBeforeDownload])
        FailFile("download-mandatory needs ask-before-download = yes (the agent shows the notice in place of that question)");
    if (r_.switches[InstallMandatory] && !r_.switches[AskBeforeInstall])
        FailFile("install-mandatory needs ask-before-install = yes (the agent shows the notice in place of that question)");
    if (r_.runningProcess.empty() && r_.switches[RestartProcess])
        FailFile("restart-process needs a running-process to restart");
    CheckServedName(r_.updateFile, "update-file");
    CheckServedName(r_.informFile, "inform-file");
    if (r_.runningProcess.empty() && shutDownGiven_ && !r_.shutDownMethod.empty() && r_.shutDownMethod != "Don't Shut Down")
        FailFile("shut-down needs a running-process to shut down");
}

// The agent fetches the file under this name and starts it by it: a name with a folder, a drive
// or a device would lead elsewhere, and the agent refuses it.
void ReleaseParser::CheckServedName(const fs::path& file, const std::string& key) const
{
    const std::string name = file.filename().string();
    if (!file.empty() && (!IsPlainFileName(name, NoLeadBytes) || name.size() > IniValueLimit))
        FailFile(key + " '" + name + "' is not a plain file name (no folder, drive, wildcard, '|' or device name such as CON): the agent refuses others");
}

// A value as the agent's profile functions will read it back: one line, no blanks or quotes at
// the ends that they would drop, within their length.
std::string ReleaseParser::IniValue(const std::string& value) const
{
    for (const char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            Fail("a value cannot hold control characters (a line break would add keys to the INFO file)");
    if (!value.empty() && (value.front() == ' ' || value.back() == ' '))
        Fail("a value cannot begin or end with a blank: the agent would read it without");
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        Fail("a value cannot be framed by quotes: the agent would read it without them");
    if (value.size() > IniValueLimit)
        Fail("a value is longer than the " + std::to_string(IniValueLimit) + " characters the agent reads");
    return value;
}

std::string ReleaseParser::ShutDownMethod(const std::string& value) const
{
    std::string names;
    for (const ShutDownName& n : ShutDownNames) {
        if (value == n.name)
            return n.method;
        names += std::string(names.empty() ? "" : ", ") + n.name;
    }
    Fail("unknown shut-down '" + value + "' (use " + names + ")");
}

// The agent looks for ",version," in "," + the list + ",": a blank would stay part of an item.
std::vector<std::int32_t> ReleaseParser::VersionList(const std::string& value) const
{
    std::vector<std::int32_t> versions;
    std::size_t from = 0;
    while (from <= value.size()) {
        std::size_t comma = value.find(',', from);
        if (comma == std::string::npos)
            comma = value.size();
        versions.push_back(static_cast<std::int32_t>(Number(Trim(value.substr(from, comma - from)), 1, Int32Max)));
        from = comma + 1;
    }
    return versions;
}

void AddLine(std::string& text, const std::string& key, const std::string& value) { text += key + "=" + value + "\r\n"; }

std::string VersionListText(const std::vector<std::int32_t>& versions)
{
    std::string text;
    for (const std::int32_t v : versions)
        text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

struct ServedFile {
    std::string bytes;
    std::uint32_t size = 0;
    std::string signature;
};

ServedFile ReadServedFile(const fs::path& path, const ReleaseDescription& release, const std::string& key)
{
    ServedFile f;
    f.bytes = ReadFileBytes(path);
    if (f.bytes.size() > static_cast<std::uint64_t>(INT32_MAX))
        throw BuildError(path.string() + " is larger than the 2 GiB an INFO file can state");
    f.size = static_cast<std::uint32_t>(f.bytes.size());
    if (!release.signingKey.empty())
        f.signature = SignatureTextOf(key, release.signingKey.string(), SignedMessage(f.bytes, release.version));
    return f;
}

} // namespace

ReleaseDescription ReadRelease(const fs::path& path)
{
    const fs::path base = path.has_parent_path() ? path.parent_path() : fs::path(".");
    return ParseRelease(ReadFileBytes(path), base, path.string());
}

ReleaseDescription ParseRelease(const std::string& text, const fs::path& baseFolder, const std::string& displayName)
{
    return ReleaseParser(baseFolder, displayName).Parse(text);
}

std::string InfoFileText(const ReleaseDescription& r, const ReleaseFacts& facts)
{
    std::string text = "[NewSetup]\r\n";
    AddLine(text, "DownloadURL_UPDATE", r.location);
    AddLine(text, "NameOfUpdateFile", r.updateFile.filename().string());
    AddLine(text, "SizeOfUpdateFile", std::to_string(facts.updateSize));
    if (!facts.updateSignature.empty())
        AddLine(text, "SignatureOfUpdateFile", facts.updateSignature);
    for (std::size_t i = 0; i < ReleaseSwitchCount; ++i)
        AddLine(text, ReleaseSwitches[i].infoKey, r.switches[i] ? "1" : "0");
    AddLine(text, "ShutDownMethod", r.shutDownMethod);
    AddLine(text, "RunningProcess", r.runningProcess);
    AddLine(text, "ProgramName", r.programName);
    AddLine(text, "VersionNew", std::to_string(r.version));
    AddLine(text, "Stamp", std::to_string(r.stamp));
    AddLine(text, "ValidVersions", VersionListText(r.validVersions));
    text += "\r\n[General]\r\n";
    AddLine(text, "AutoInform", r.informOnly ? "1" : "0");
    if (!r.informFile.empty()) {
        text += "\r\n[AutoInform]\r\n";
        AddLine(text, "DownloadURL_INFORM", r.informPage);
        AddLine(text, "NameOfInformFile", r.informFile.filename().string());
        AddLine(text, "SizeOfInformFile", std::to_string(facts.informSize));
        if (!facts.informSignature.empty())
            AddLine(text, "SignatureOfInformFile", facts.informSignature);
        AddLine(text, "AutoInformW", std::to_string(r.informWidth));
        AddLine(text, "AutoInformH", std::to_string(r.informHeight));
    }
    return text;
}

fs::path PublishRelease(const ReleaseDescription& release)
{
    const std::string key = release.signingKey.empty() ? "" : ReadFileBytes(release.signingKey);
    ReleaseFacts facts;
    if (!release.updateFile.empty()) {
        const ServedFile update = ReadServedFile(release.updateFile, release, key);
        // The agent accepts only a setup built for its product; anything else fails there.
        const TGFileInfo setup{MemorySource(update.bytes)};
        if (!setup.Trailer().HasMagic())
            throw BuildError(release.updateFile.string() + " is not a setup file (it carries no package)");
        // The agents it installs would check no signature of any later release.
        if (!release.signingKey.empty() && setup.AgentPublicKey().empty())
            throw BuildError(release.updateFile.string() + " carries no agent key, so the agents it installs would check no "
                             "signatures: build it with signing-key or public-key in [agent]");
        facts.updateSize = update.size;
        facts.updateSignature = update.signature;
    }
    if (!release.informFile.empty()) {
        const ServedFile inform = ReadServedFile(release.informFile, release, key);
        facts.informSize = inform.size;
        facts.informSignature = inform.signature;
    }
    const std::string text = InfoFileText(release, facts);
    OutputSet out;
    out.Write(out.Open(release.output), text);
    return out.Commit().front();
}
