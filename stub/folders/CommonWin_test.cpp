#include "CommonWin.h"

#include "Files.h"
#include "PathText.h"
#include "ShellDir.h"
#include "UtilsWin.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

namespace {

std::string CurrentFolder()
{
    char folder[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    return SetTrailingBackslash(folder, false);
}

// The system's own date text for a picture of GetDateFormat.
std::string SystemDate(const std::string& picture)
{
    char text[128] = {};
    GetDateFormatA(LOCALE_USER_DEFAULT, 0, nullptr, picture.c_str(), text, sizeof text);
    return text;
}

class SystemExpansion : public testing::Test {
protected:
    void TearDown() override { SetInstallFolders("", "", ""); }
};

TEST_F(SystemExpansion, InstallFoldersAreUsedAsSet)
{
    SetInstallFolders("C:\\Prog", "C:\\Common\\", "D:\\Aux");
    EXPECT_EQ(ExpandVariables("<INSTALLDIR>\\bin\\app.exe", "\\"), "C:\\Prog\\bin\\app.exe");
    EXPECT_EQ(ExpandVariables("<InstallCommonDir>x|<InstallAuxDir>", "\\"), "C:\\Common\\x|D:\\Aux");
    EXPECT_EQ(ExpandVariables("<InstallDrive>x", "\\"), "C:\\x");
    SetInstallFolders("", "", "");
    EXPECT_EQ(ExpandVariables("<InstallDir>app.exe", "\\"), "\\app.exe");
}

TEST_F(SystemExpansion, SystemFoldersWithAndWithoutSuffix)
{
    const std::string windows = WindowsFolder(false);
    EXPECT_EQ(ExpandVariables("<WinDir>notepad.exe", "\\"), windows + "\\notepad.exe");
    EXPECT_EQ(ExpandVariables("<WinDir> /x", "\\"), windows + " /x");
    EXPECT_EQ(ExpandVariables("|<WinDir>|<TempDir>|", "\\"), "|" + windows + "|" + TempFolder(false) + "|");
    EXPECT_EQ(ExpandVariables("<Windows Directory><InstallDir>app.exe", "\\"), windows + "\\app.exe");
    EXPECT_EQ(ExpandVariables("<WinSysDir>", "\\"), SystemFolder(false));
    EXPECT_EQ(ExpandVariables("<SrcDir>", "\\"), ProgramFolder(false));
    EXPECT_EQ(ExpandVariables("<WinDisk>", "\\"), windows.substr(0, 2));
    EXPECT_EQ(ExpandVariables("<FontDir>", "\\"), windows + "\\Fonts");
}

// Wine, like Windows, keeps the old 16-bit system folder beside system32.
TEST_F(SystemExpansion, System16FolderIsTheOldSystemFolder)
{
    EXPECT_EQ(AnsiUpperCase(System16Folder()), AnsiUpperCase(WindowsFolder(true) + "system"));
    EXPECT_EQ(ExpandVariables("<WinSys16Dir>", "\\"), System16Folder());
}

// This test program is started without /OriginExe=.
TEST_F(SystemExpansion, OriginIsTheProgramsFolderWithoutOriginExe)
{
    EXPECT_EQ(OriginFolder(), ProgramFolder(false));
    EXPECT_EQ(ExpandVariables("<OriginDir>x.exe", "\\"), ProgramFolder(true) + "x.exe");
}

// The registry's names for them are the ones the shell gives.
TEST_F(SystemExpansion, RegistryFoldersAreTheSystemsProgramFolders)
{
    EXPECT_EQ(AnsiUpperCase(ExpandVariables("<ProgramFilesDir>", "\\")), AnsiUpperCase(FolderPath(CSIDL_PROGRAM_FILES)));
    EXPECT_EQ(AnsiUpperCase(ExpandVariables("<CommonFilesDir>", "\\")),
              AnsiUpperCase(FolderPath(CSIDL_PROGRAM_FILES_COMMON)));
    EXPECT_EQ(AnsiUpperCase(ExpandVariables("<StartMenuDir>", "\\")), AnsiUpperCase(SpecialFolderPath(CSIDL_STARTMENU)));
}

TEST_F(SystemExpansion, ShellFolderVariables)
{
    const struct {
        const char* variable;
        std::string (*folder)(bool);
    } cases[] = {
        {"<UserDir>", UserDir},
        {"<UserAppDataDir>", UserAppDataDir},
        {"<UserLocalAppDataDir>", UserLocalAppDataDir},
        {"<MyDocumentsDir>", MyDocumentsDir},
        {"<UserStartMenuDir>", UserStartMenuDir},
        {"<UserStartProgramMenuDir>", UserStartProgramMenuDir},
        {"<UserDesktopDir>", UserDesktopDir},
        {"<DocumentsAndSettingsDir>", DocumentsAndSettingsDir},
        {"<AllUsersDir>", AllUsersDir},
        {"<AllUsersAppDataDir>", AllUsersAppDataDir},
        {"<AllUsersDocumentsDir>", AllUsersDocumentsDir},
        {"<AllUsersStartMenuDir>", AllUsersStartMenuDir},
        {"<AllUsersStartProgramMenuDir>", AllUsersStartProgramMenuDir},
        {"<AllUsersDesktopDir>", AllUsersDesktopDir},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandVariables(std::string(c.variable) + "app.ini", "\\"), c.folder(true) + "app.ini") << c.variable;
    // The common folders' parent is a drive root, which the collapse keeps to one backslash.
    EXPECT_EQ(ExpandVariables("<AllUsersDir>\\x", "\\"), AllUsersDir(true) + "x");
}

TEST_F(SystemExpansion, IdentityTexts)
{
    EXPECT_EQ(ExpandVariables("<LoggedUserName>@<ComputerName>", "\\"), UserLoginName() + "@" + ComputerName());
    EXPECT_EQ(ExpandVariables("<UserName>|<CompanyName>", "\\"), GetRegisteredOwner() + "|" + GetRegisteredOrganization());
}

TEST_F(SystemExpansion, DatesInTheLocalesForm)
{
    EXPECT_EQ(ExpandVariables("<Date=6>.log", "\\"), SystemDate("yyyy'-'MM'-'dd") + ".log");
    const std::string separator = LocaleDateSeparator();
    EXPECT_EQ(ExpandVariables("<Date=#>", "\\"), SystemDate("dd'" + separator + "'MMMM'" + separator + "'yyyy"));
}

TEST_F(SystemExpansion, ParentReferencesAreFoldedByTheSystem)
{
    EXPECT_EQ(ExpandVariables("C:\\a\\b\\..\\c.exe", "\\"), "C:\\a\\c.exe");
    EXPECT_EQ(ExpandVariables("|C:\\a\\..\\b|x\\..\\y|C:\\k|", "\\"), "|C:\\b|" + CurrentFolder() + "\\y|C:\\k|");
    EXPECT_EQ(ExpandVariables("<WinDir>..\\x", "\\"), ParentFolder(WindowsFolder(false)) + "\\x");
}

} // namespace
