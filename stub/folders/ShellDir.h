// The per-user and all-users folders of the Windows shell. Each asks the shell, checks that the
// answer is an existing folder, and otherwise builds the folder from older fixed locations, so
// every Windows generation gets a value. Nothing is cached: each call asks again.
#pragma once

#include "Common.h"

#include <string>

// SHGetSpecialFolderPathA of shell32.dll and SHGetFolderPathA of SHFolder.dll, loaded by name from
// the system folder on each call; empty when the function is missing or the call fails.
std::string SpecialFolderPath(int csidl);
std::string FolderPath(int csidl);

// The Windows folder's "Profiles\" + the registered owner when that exists, else the Windows folder.
std::string ProfileFallback(bool withBackslash);

// With the flag set a folder ends in exactly one backslash; without it in none.
std::string UserDir(bool withBackslash);
std::string DocumentsAndSettingsDir(bool withBackslash);
std::string AllUsersDir(bool withBackslash);
std::string UserAppDataDir(bool withBackslash);
std::string UserLocalAppDataDir(bool withBackslash);
std::string AllUsersAppDataDir(bool withBackslash);
std::string MyDocumentsDir(bool withBackslash);
std::string AllUsersDocumentsDir(bool withBackslash);
std::string UserStartMenuDir(bool withBackslash);
std::string AllUsersStartMenuDir(bool withBackslash);
std::string UserStartProgramMenuDir(bool withBackslash);
std::string AllUsersStartProgramMenuDir(bool withBackslash);
std::string UserDesktopDir(bool withBackslash);
std::string AllUsersDesktopDir(bool withBackslash);

// All fourteen, without backslash.
ShellFolders CurrentShellFolders();

// The libraries the two lookups load. Only tests change them, to see the fallbacks of a system
// that lacks one.
struct ShellLibraries {
    std::string specialFolderPath = "shell32.dll";
    std::string folderPath = "SHFolder.dll";
};
void SetShellLibraries(const ShellLibraries& libraries);
