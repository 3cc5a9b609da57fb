#include "Common.h"

#include "KSUB.h"
#include "PathText.h"
#include "Utils.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

using Replacements = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// 1 January 2000 as a day number of the 1899 epoch.
constexpr TDateTime FirstDayOf2000 = 36526.0;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The folder value stands on its own, without the suffix, when it ends the text, is followed by a
// blank, or is followed by the delimiter of a list the whole text is.
bool ValueStandsAlone(std::string_view text, std::size_t end)
{
    if (end >= text.size())
        return true;
    const char next = text[end];
    return next == ' ' || (next == text.front() && next == text.back() && next != '<' && !IsAsciiLetter(next));
}

// The suffix decision is made once, at the first occurrence, and holds for every occurrence.
std::string ReplaceFolder(const std::string& text, std::string_view variable, std::string_view value,
                          std::string_view suffix)
{
    const std::size_t at = PosIgnoreCase(variable, text);
    if (at == 0)
        return text;
    const bool withSuffix = !ValueStandsAlone(text, at - 1 + variable.size());
    return ReplaceTextIgnoreCase(text, variable, std::string(value) + std::string(withSuffix ? suffix : ""));
}

std::string ReplaceFolders(std::string text, Replacements folders, std::string_view suffix)
{
    for (const auto& [variable, value] : folders)
        text = ReplaceFolder(text, variable, value, suffix);
    return text;
}

std::string ReplacePlain(std::string text, Replacements replacements)
{
    for (const auto& [variable, value] : replacements)
        text = ReplaceTextIgnoreCase(text, variable, value);
    return text;
}

std::string TwoDigits(int value) { return IntToZeroPadded(value, 2); }

std::optional<std::string> DateCodeText(char code, const DateValues& date)
{
    const DateTimeParts p = DecodeDateTime(date.now);
    const std::string dd = TwoDigits(p.day), mm = TwoDigits(p.month), yy = TwoDigits(p.year % 100);
    const std::string yyyy = IntToZeroPadded(p.year, 4);
    const std::string& t = date.timeSeparator;
    switch (code) {
    case '#': return dd + date.dateSeparator + date.monthName + date.dateSeparator + yyyy;
    case '0': return std::to_string(static_cast<std::int64_t>(std::fabs(date.now - FirstDayOf2000)));
    case '1': return dd + "-" + mm + "-" + yy;
    case '2': return mm + "-" + dd + "-" + yy;
    case '3': return yy + "-" + mm + "-" + dd;
    case '4': return dd + "-" + mm + "-" + yyyy;
    case '5': return mm + "-" + dd + "-" + yyyy;
    case '6': return yyyy + "-" + mm + "-" + dd;
    case '7': return yyyy + "-" + mm + "-" + dd + " " + TwoDigits(p.hour) + t + TwoDigits(p.minute) + t + TwoDigits(p.second);
    default: return std::nullopt;
    }
}

// Only the first "<Date=", and only written whole as "<Date=" + code + ">": anything else stays
// as typed, like any variable this program does not know.
std::string ReplaceDate(std::string text, const DateValues& date)
{
    constexpr std::string_view opening = "<Date=";
    const std::size_t at = PosIgnoreCase(opening, text);
    if (at == 0)
        return text;
    const std::size_t code = at - 1 + opening.size();
    if (code + 1 >= text.size() || text[code + 1] != '>')
        return text;
    if (const auto dateText = DateCodeText(text[code], date))
        text.replace(at - 1, opening.size() + 2, *dateText);
    return text;
}

std::string ReplaceRunTimeDirs(std::string text, const std::array<std::string, 8>& slots, std::string_view suffix)
{
    if (PosIgnoreCase("<RunTimeDir_", text) == 0)
        return text;
    for (std::size_t n = 1; n <= slots.size(); ++n)
        text = ReplaceFolder(text, "<RunTimeDir_" + std::to_string(n) + ">", slots[n - 1], suffix);
    return text;
}

std::string Head(const std::string& value, std::size_t count) { return value.substr(0, count); }

bool HasParentReference(std::string_view text)
{
    return text.find("\\..") != std::string_view::npos || text.find("..\\") != std::string_view::npos;
}

std::string FullPathOrSame(const std::string& path, const VariableSource& source)
{
    const std::string full = source.FullPathName(path);
    return full.empty() ? path : full;
}

// A delimited list is folded field by field, so that one path's ".." never reaches into the next.
std::string FoldParentReferences(std::string text, const VariableSource& source)
{
    if (!HasParentReference(text))
        return text;
    if ((text.front() == ',' || text.front() == '|') && SUB::Count(text) >= 1) {
        const std::vector<std::string> fields = SUB::Fields(text);
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (HasParentReference(fields[i]))
                text = SUB::SetField(text, static_cast<int>(i), FullPathOrSame(fields[i], source));
        return text;
    }
    return FullPathOrSame(text, source);
}

} // namespace

Substitution SubstituteVariables(std::string_view text, std::string_view folderSuffix, const VariableValues& values)
{
    const std::string_view suffix = folderSuffix;
    std::string t = ReplaceDate(std::string(text), values.date);
    t = ReplacePlain(t, {{"<LoggedUserName>", values.loggedUserName},
                         {"<UserName>", values.userName},
                         {"<CompanyName>", values.companyName},
                         {"<ComputerName>", values.computerName},
                         {"<CurrentDomainName>", values.domainName},
                         {"<LastExecutableExitCode>", "0"}});
    // Values only the setup engine knows.
    t = ReplacePlain(t, {{"<EnteredUserName>", ""}, {"<EnteredCompanyName>", ""}, {"<EnteredStartProgramMenu>", ""},
                         {"<VendorCompanyName>", ""}, {"<ProjectName>", ""}, {"<ProgramDescriptiveName>", ""},
                         {"<ProgramVersion>", ""}, {"<SelectedLanguage>", ""}});
    const std::string beforeFolders = t;
    t = ReplacePlain(t, {{"<UnInstallExePath>", ""}});
    t = ReplaceRunTimeDirs(t, values.runTimeDirs, suffix);
    const InstallFolders& install = values.install;
    t = ReplaceFolders(t, {{"<Application Folder>", install.installDir},
                           {"<Common Folder>", install.installCommonDir},
                           {"<Auxiliary Folder>", install.installAuxDir},
                           {"<Windows Directory>", values.windowsDir},
                           {"<System Directory>", values.systemDir},
                           {"<System16 Directory>", values.system16Dir}}, suffix);
    // A path already rooted by one of the long names above carries "<InstallDir>" only as a
    // leftover of the way it was written.
    if (t != beforeFolders)
        t = ReplacePlain(t, {{"<InstallDir>", ""}, {"<InstallCommonDir>", ""}, {"<InstallAuxDir>", ""}});
    t = ReplacePlain(t, {{"<AbsoluteDir>", ""}});
    t = ReplaceFolders(t, {{"<InstallDir>", install.installDir},
                           {"<InstallCommonDir>", install.installCommonDir},
                           {"<InstallAuxDir>", install.installAuxDir}}, suffix);
    t = ReplacePlain(t, {{"<AbsoluteDir>", ""}});
    t = ReplaceFolders(t, {{"<WinDir>", values.windowsDir},
                           {"<WinSysDir>", values.systemDir},
                           {"<WinSys32Dir>", values.systemDir},
                           {"<WinSys16Dir>", values.system16Dir}}, suffix);
    t = ReplacePlain(t, {{"<InstallDrive>", Head(install.installDir, 3)},
                         {"<WinDrive>", Head(values.windowsDir, 3)},
                         {"<WinSysDrive>", Head(values.systemDir, 3)},
                         {"<OriginDrive>", Head(values.originDir, 3)},
                         {"<InstallDisk>", Head(install.installDir, 2)},
                         {"<WinDisk>", Head(values.windowsDir, 2)},
                         {"<WinSysDisk>", Head(values.systemDir, 2)},
                         {"<OriginDisk>", Head(values.originDir, 2)}});
    t = ReplaceFolders(t, {{"<StartMenuDir>", values.startMenuDir},
                           {"<ProgramFilesDir>", values.programFilesDir},
                           {"<CommonFilesDir>", values.commonFilesDir},
                           {"<FontDir>", values.fontDir},
                           {"<SrcDir>", values.programDir},
                           {"<OriginDir>", values.originDir},
                           {"<TempDir>", values.tempDir},
                           {"<ServiceDir>", values.programDir}}, suffix);
    const ShellFolders& shell = values.shell;
    t = ReplaceFolders(t, {{"<UserDir>", shell.userDir},
                           {"<UserAppDataDir>", shell.userAppDataDir},
                           {"<UserLocalAppDataDir>", shell.userLocalAppDataDir},
                           {"<MyDocumentsDir>", shell.myDocumentsDir},
                           {"<UserStartMenuDir>", shell.userStartMenuDir},
                           {"<UserStartProgramMenuDir>", shell.userStartProgramMenuDir},
                           {"<UserDesktopDir>", shell.userDesktopDir},
                           {"<DocumentsAndSettingsDir>", shell.documentsAndSettingsDir},
                           {"<AllUsersDir>", shell.allUsersDir},
                           {"<AllUsersAppDataDir>", shell.allUsersAppDataDir},
                           {"<AllUsersDocumentsDir>", shell.allUsersDocumentsDir},
                           {"<AllUsersStartMenuDir>", shell.allUsersStartMenuDir},
                           {"<AllUsersStartProgramMenuDir>", shell.allUsersStartProgramMenuDir},
                           {"<AllUsersDesktopDir>", shell.allUsersDesktopDir}}, suffix);
    const bool foldersReplaced = t != beforeFolders;
    return {std::move(t), foldersReplaced};
}

std::string ExpandVariables(std::string_view text, std::string_view folderSuffix, const VariableSource& source)
{
    std::string result(text);
    if (result.find('<') != std::string::npos) {
        Substitution s = SubstituteVariables(result, folderSuffix, source.Values());
        result = s.foldersReplaced ? CollapseBackslashes(s.text, false) : std::move(s.text);
    }
    return FoldParentReferences(std::move(result), source);
}

std::string ParentFolder(std::string_view path)
{
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (IsLeadByte(path[i]))
            ++i;
        else if (path[i] == '\\')
            cut = i;
    }
    return cut == std::string_view::npos ? std::string() : SetTrailingBackslash(path.substr(0, cut + 1), false);
}

std::string OriginFolderOf(std::string_view commandLine, std::string_view programPath)
{
    const std::string origin = ParameterListValueIn(commandLine, "/OriginExe", "");
    return ParentFolder(origin.empty() ? programPath : std::string_view(origin));
}

std::string System16FolderOf(const std::string& systemDir, const std::string& windowsDir,
                             const std::function<bool(const std::string&)>& folderExists)
{
    std::string without32 = systemDir;
    if (const std::size_t at = LastPos("32", systemDir))
        without32.erase(at - 1, 2);
    if (!without32.empty() && folderExists(without32))
        return without32;
    // An unknown Windows folder must not turn into "\System" on the current drive.
    if (!windowsDir.empty() && folderExists(windowsDir + "\\System"))
        return windowsDir + "\\System";
    return systemDir;
}
