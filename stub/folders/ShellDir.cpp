#include "ShellDir.h"

#include "Files.h"
#include "PathText.h"
#include "UtilsWin.h"

#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <initializer_list>

namespace {

ShellLibraries libraries;

constexpr std::size_t PathBufferSize = 1025;

bool Exists(const std::string& folder) { return !folder.empty() && FolderExists(folder); }

using Source = std::function<std::string()>;

// The first source whose folder exists; the last one is taken whether it exists or not. A source
// is asked only when the ones before it have failed, since asking may create folders.
std::string FirstExisting(std::initializer_list<Source> sources, bool withBackslash)
{
    std::string folder;
    for (const Source& source : sources) {
        folder = source();
        if (Exists(folder))
            break;
    }
    return SetTrailingBackslash(folder, withBackslash);
}

std::string ParentIfExists(const std::string& folder) { return Exists(folder) ? ParentFolder(folder) : std::string(); }

std::string Documents() { return FolderPath(CSIDL_PERSONAL | CSIDL_FLAG_CREATE); }
std::string CommonAppData() { return FolderPath(CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE); }

} // namespace

std::string SpecialFolderPath(int csidl)
{
    using Function = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);
    const auto get = FunctionAs<Function>(LoadFunction(libraries.specialFolderPath, "SHGetSpecialFolderPathA"));
    std::string buffer(PathBufferSize, '\0');
    return get && get(nullptr, buffer.data(), csidl, FALSE) ? std::string(buffer.c_str()) : std::string();
}

std::string FolderPath(int csidl)
{
    using Function = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
    const auto get = FunctionAs<Function>(LoadFunction(libraries.folderPath, "SHGetFolderPathA"));
    std::string buffer(PathBufferSize, '\0');
    return get && get(nullptr, csidl, nullptr, 0, buffer.data()) == S_OK ? std::string(buffer.c_str()) : std::string();
}

std::string ProfileFallback(bool withBackslash)
{
    // Without an owner's name the path would be the folder of all profiles, which is no one's.
    const std::string owner = GetRegisteredOwner();
    const std::string profile = WindowsFolder(true) + "Profiles\\" + owner;
    return !owner.empty() && Exists(profile) ? SetTrailingBackslash(profile, withBackslash)
                                             : WindowsFolder(withBackslash);
}

std::string UserDir(bool withBackslash)
{
    return FirstExisting({[] { return ParentIfExists(Documents()); }, [] { return ProfileFallback(false); }},
                         withBackslash);
}

std::string DocumentsAndSettingsDir(bool withBackslash)
{
    const auto profilesParent = [] {
        std::string folder = Documents();
        if (Exists(folder)) {
            folder = ParentFolder(folder);
            if (Exists(folder))
                folder = ParentFolder(folder);
        }
        return folder;
    };
    return FirstExisting({profilesParent, [] { return ProfileFallback(false); }}, withBackslash);
}

std::string AllUsersDir(bool withBackslash)
{
    return FirstExisting({[] { return ParentIfExists(CommonAppData()); }, [] { return WindowsFolder(false); }},
                         withBackslash);
}

std::string UserAppDataDir(bool withBackslash)
{
    return FirstExisting({[] { return FolderPath(CSIDL_APPDATA | CSIDL_FLAG_CREATE); },
                          [] { return ProfileFallback(true) + "Application Data"; }},
                         withBackslash);
}

std::string UserLocalAppDataDir(bool withBackslash)
{
    return FirstExisting({[] { return FolderPath(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE); },
                          [] { return ProfileFallback(true) + "Application Data"; }},
                         withBackslash);
}

std::string AllUsersAppDataDir(bool withBackslash)
{
    return FirstExisting({CommonAppData, [] { return WindowsFolder(true) + "Application Data"; }}, withBackslash);
}

std::string MyDocumentsDir(bool withBackslash)
{
    return FirstExisting({Documents, [] { return ProfileFallback(true) + "My Documents"; }}, withBackslash);
}

std::string AllUsersDocumentsDir(bool withBackslash)
{
    return FirstExisting({[] { return FolderPath(CSIDL_COMMON_DOCUMENTS | CSIDL_FLAG_CREATE); },
                          [] { return WindowsFolder(true) + "Documents"; }},
                         withBackslash);
}

std::string UserStartMenuDir(bool withBackslash)
{
    return FirstExisting({[] { return SpecialFolderPath(CSIDL_STARTMENU); },
                          [] { return UserDir(true) + "Start Menu"; },
                          [] { return AllUsersDir(true) + "Start Menu"; }},
                         withBackslash);
}

std::string AllUsersStartMenuDir(bool withBackslash)
{
    return FirstExisting({[] { return SpecialFolderPath(CSIDL_COMMON_STARTMENU); },
                          [] { return AllUsersDir(true) + "Start Menu"; }},
                         withBackslash);
}

std::string UserStartProgramMenuDir(bool withBackslash)
{
    return FirstExisting({[] { return SpecialFolderPath(CSIDL_PROGRAMS); },
                          [] { return UserDir(true) + "Start Menu\\Programs"; },
                          [] { return AllUsersDir(true) + "Start Menu\\Programs"; }},
                         withBackslash);
}

std::string AllUsersStartProgramMenuDir(bool withBackslash)
{
    return FirstExisting({[] { return SpecialFolderPath(CSIDL_COMMON_PROGRAMS); },
                          [] { return AllUsersDir(true) + "Start Menu\\Programs"; }},
                         withBackslash);
}

std::string UserDesktopDir(bool withBackslash)
{
    return FirstExisting({[] { return SpecialFolderPath(CSIDL_DESKTOPDIRECTORY); },
                          [] { return UserDir(true) + "Desktop"; },
                          [] { return AllUsersDir(true) + "Desktop"; }},
                         withBackslash);
}

std::string AllUsersDesktopDir(bool withBackslash)
{
    return FirstExisting({[] { return SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY); },
                          [] { return AllUsersDir(true) + "Desktop"; }},
                         withBackslash);
}

ShellFolders CurrentShellFolders()
{
    return {UserDir(false),
            UserAppDataDir(false),
            UserLocalAppDataDir(false),
            MyDocumentsDir(false),
            UserStartMenuDir(false),
            UserStartProgramMenuDir(false),
            UserDesktopDir(false),
            DocumentsAndSettingsDir(false),
            AllUsersDir(false),
            AllUsersAppDataDir(false),
            AllUsersDocumentsDir(false),
            AllUsersStartMenuDir(false),
            AllUsersStartProgramMenuDir(false),
            AllUsersDesktopDir(false)};
}

void SetShellLibraries(const ShellLibraries& names) { libraries = names; }
