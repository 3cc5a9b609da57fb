#include "CommonWin.h"

#include "Files.h"
#include "RunTimeDir.h"
#include "ShellDir.h"
#include "Utils.h"
#include "UtilsWin.h"

#include <windows.h>

namespace {

InstallFolders installFolders;

const char* const ShellFoldersKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const CurrentVersionKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

std::string FontFolder()
{
    const std::string fonts = RegReadString(ShellFoldersKey, "Fonts", "");
    return !fonts.empty() && FolderExists(fonts) ? fonts : WindowsFolder(true) + "Fonts";
}

std::string LocaleMonthName(int month)
{
    char name[80] = {};
    const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(month - 1), name,
                                 sizeof name);
    return n > 1 ? std::string(name, static_cast<std::size_t>(n - 1)) : std::string();
}

DateValues CurrentDate()
{
    DateValues date;
    date.now = LocalNow();
    date.dateSeparator = LocaleDateSeparator();
    date.timeSeparator = LocaleTimeSeparator();
    date.monthName = LocaleMonthName(DecodeDateTime(date.now).month);
    return date;
}

class SystemVariables : public VariableSource {
public:
    VariableValues Values() const override { return CurrentVariableValues(); }

    std::string FullPathName(const std::string& path) const override
    {
        const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
        if (size == 0)
            return {};
        std::string full(size, '\0');
        const DWORD length = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
        if (length == 0 || length >= size)
            return {};
        full.resize(length);
        return full;
    }
};

} // namespace

void SetInstallFolders(const std::string& installDir, const std::string& installCommonDir,
                       const std::string& installAuxDir)
{
    installFolders = {installDir, installCommonDir, installAuxDir};
}

std::string OriginFolder()
{
    static const std::string origin = OriginFolderOf(ProgramCommandLine(), ProgramFilePath(false));
    return origin;
}

std::string System16Folder()
{
    return System16FolderOf(SystemFolder(false), WindowsFolder(false),
                            [](const std::string& folder) { return FolderExists(folder); });
}

VariableValues CurrentVariableValues()
{
    VariableValues v;
    v.loggedUserName = UserLoginName();
    v.userName = GetRegisteredOwner();
    v.companyName = GetRegisteredOrganization();
    v.computerName = ComputerName();
    v.domainName = UserDomainName();
    v.install = installFolders;
    for (std::size_t slot = 1; slot <= v.runTimeDirs.size(); ++slot)
        v.runTimeDirs[slot - 1] = RunTimeDir(static_cast<int>(slot));
    v.windowsDir = WindowsFolder(false);
    v.systemDir = SystemFolder(false);
    v.system16Dir = System16Folder();
    v.tempDir = TempFolder(false);
    v.programDir = ProgramFolder(false);
    v.originDir = OriginFolder();
    v.startMenuDir = RegReadString(ShellFoldersKey, "Start Menu", "");
    v.programFilesDir = RegReadString(CurrentVersionKey, "ProgramFilesDir", "");
    v.commonFilesDir = RegReadString(CurrentVersionKey, "CommonFilesDir", "");
    v.fontDir = FontFolder();
    v.shell = CurrentShellFolders();
    v.date = CurrentDate();
    return v;
}

std::string ExpandVariables(std::string_view text, std::string_view folderSuffix)
{
    return ExpandVariables(text, folderSuffix, SystemVariables());
}
