// Variables in angle brackets in the paths and texts of an installed product's settings
// ("<InstallDir>\bin\app.exe", "<UserAppDataDir>", "<Date=6>.log"): the order in which they are
// replaced, the rule that decides whether a folder value is followed by the folder suffix, the
// date texts and the folding of "..". The values come from a source that the system side fills.
#pragma once

#include "Platform.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

struct InstallFolders {
    std::string installDir, installCommonDir, installAuxDir;
};

// The fourteen shell folders, without trailing backslash.
struct ShellFolders {
    std::string userDir, userAppDataDir, userLocalAppDataDir, myDocumentsDir, userStartMenuDir,
        userStartProgramMenuDir, userDesktopDir, documentsAndSettingsDir, allUsersDir, allUsersAppDataDir,
        allUsersDocumentsDir, allUsersStartMenuDir, allUsersStartProgramMenuDir, allUsersDesktopDir;
};

// What the date variable is made of: the local time and the locale's separators and the full name
// of that time's month.
struct DateValues {
    TDateTime now = 0;
    std::string dateSeparator = "/", timeSeparator = ":", monthName;
};

// Every value one expansion reads; folders without trailing backslash, except the install
// folders, which are used exactly as set.
struct VariableValues {
    std::string loggedUserName, userName, companyName, computerName, domainName;
    InstallFolders install;
    std::array<std::string, 8> runTimeDirs; // slots 1 to 8
    std::string windowsDir, systemDir, system16Dir, tempDir, programDir, originDir;
    std::string startMenuDir, programFilesDir, commonFilesDir, fontDir;
    ShellFolders shell;
    DateValues date;
};

class VariableSource {
public:
    virtual ~VariableSource() = default;
    // Asked afresh for each expansion of a text that holds a "<".
    virtual VariableValues Values() const = 0;
    // "." and ".." resolved, a relative path made absolute; empty when that fails.
    virtual std::string FullPathName(const std::string& path) const = 0;
};

struct Substitution {
    std::string text;
    // A variable of the install, system or shell folders was replaced, so the text may hold
    // doubled backslashes where a value met a written one.
    bool foldersReplaced = false;
};

// Every variable replaced, nothing collapsed or folded yet.
Substitution SubstituteVariables(std::string_view text, std::string_view folderSuffix, const VariableValues& values);

// The whole expansion: the variables, then the doubled backslashes, then "..". The update agent
// passes "\" as the folder suffix.
std::string ExpandVariables(std::string_view text, std::string_view folderSuffix, const VariableSource& source);

// The folder part of a path, without trailing backslash ("C:\x\y.exe" gives "C:\x", "C:\x" gives
// "C:"); empty when the path names no folder.
std::string ParentFolder(std::string_view path);

// The folder of the program named by /OriginExe= in the command line, or of the running program
// when the parameter is absent or empty.
std::string OriginFolderOf(std::string_view commandLine, std::string_view programPath);

// The old 16-bit system folder: the system folder without its last "32" if that exists, else the
// Windows folder's "System" if that exists, else the system folder.
std::string System16FolderOf(const std::string& systemDir, const std::string& windowsDir,
                             const std::function<bool(const std::string&)>& folderExists);
