#include "ShellDir.h"

#include "Files.h"
#include "PathText.h"
#include "UtilsWin.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

namespace {

using ShellFolder = std::string (*)(bool);

std::string Environment(const char* name)
{
    char value[1024] = {};
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// ---- What the system has ------------------------------------------------------------------

struct SystemCase {
    ShellFolder folder;
    const char* name;
    const char* variable; // where the system keeps the folder's root
    const char* below;    // the folder below that root
};

void PrintTo(const SystemCase& c, std::ostream* os) { *os << c.name; }

class SystemShellFolder : public testing::TestWithParam<SystemCase> {};

TEST_P(SystemShellFolder, IsTheFolderTheSystemNames)
{
    const SystemCase& c = GetParam();
    const std::string root = Environment(c.variable);
    ASSERT_FALSE(root.empty()) << c.variable;
    const std::string expected = root + c.below;
    EXPECT_EQ(AnsiUpperCase(c.folder(false)), AnsiUpperCase(expected));
    EXPECT_EQ(AnsiUpperCase(c.folder(true)), AnsiUpperCase(expected + "\\"));
    EXPECT_TRUE(FolderExists(c.folder(false)));
}

#define CASE(f, ...) SystemCase{f, #f, __VA_ARGS__}

INSTANTIATE_TEST_SUITE_P(Prefix, SystemShellFolder, testing::Values(
    CASE(UserDir, "USERPROFILE", ""),
    CASE(UserAppDataDir, "APPDATA", ""),
    CASE(UserLocalAppDataDir, "LOCALAPPDATA", ""),
    CASE(MyDocumentsDir, "USERPROFILE", "\\Documents"),
    CASE(UserDesktopDir, "USERPROFILE", "\\Desktop"),
    CASE(UserStartMenuDir, "APPDATA", "\\Microsoft\\Windows\\Start Menu"),
    CASE(UserStartProgramMenuDir, "APPDATA", "\\Microsoft\\Windows\\Start Menu\\Programs"),
    CASE(AllUsersAppDataDir, "ProgramData", ""),
    CASE(AllUsersStartMenuDir, "ProgramData", "\\Microsoft\\Windows\\Start Menu"),
    CASE(AllUsersStartProgramMenuDir, "ProgramData", "\\Microsoft\\Windows\\Start Menu\\Programs"),
    CASE(AllUsersDocumentsDir, "PUBLIC", "\\Documents"),
    CASE(AllUsersDesktopDir, "PUBLIC", "\\Desktop")));

#undef CASE

TEST(SystemShellFolders, DocumentsAndSettingsIsTheParentOfTheUserFolder)
{
    EXPECT_EQ(AnsiUpperCase(DocumentsAndSettingsDir(false)), AnsiUpperCase(ParentFolder(Environment("USERPROFILE"))));
}

// The common application data folder sits directly on a drive: its parent is the drive root.
TEST(SystemShellFolders, AllUsersDirAtADriveRoot)
{
    const std::string commonAppData = Environment("ProgramData");
    ASSERT_EQ(commonAppData.find('\\'), 2u) << commonAppData;
    ASSERT_EQ(commonAppData.find('\\', 3), std::string::npos) << commonAppData;
    EXPECT_EQ(AllUsersDir(false), commonAppData.substr(0, 2));
    EXPECT_EQ(AllUsersDir(true), commonAppData.substr(0, 3));
}

TEST(SystemShellFolders, UserDirEndsInExactlyOneBackslashWhenAsked)
{
    const std::string without = UserDir(false), with = UserDir(true);
    ASSERT_FALSE(without.empty());
    EXPECT_NE(without.back(), '\\');
    EXPECT_EQ(with, without + "\\");
}

TEST(SystemShellFolders, CurrentShellFoldersHoldsEachWithoutBackslash)
{
    const ShellFolders all = CurrentShellFolders();
    EXPECT_EQ(all.myDocumentsDir, MyDocumentsDir(false));
    EXPECT_EQ(all.documentsAndSettingsDir, DocumentsAndSettingsDir(false));
    EXPECT_EQ(all.allUsersDir, AllUsersDir(false));
    EXPECT_EQ(all.allUsersStartProgramMenuDir, AllUsersStartProgramMenuDir(false));
    EXPECT_EQ(all.userDesktopDir, UserDesktopDir(false));
}

TEST(ShellLookups, FailForAnUnknownFolder)
{
    EXPECT_EQ(FolderPath(0x7F), "");
    EXPECT_EQ(SpecialFolderPath(0x7F), "");
    EXPECT_EQ(AnsiUpperCase(FolderPath(CSIDL_APPDATA)), AnsiUpperCase(Environment("APPDATA")));
}

// ---- Without the shell functions ----------------------------------------------------------

// The registered owner set for one test, and put back as it was.
class RegisteredOwnerAs {
public:
    explicit RegisteredOwnerAs(const std::string& owner)
        : saved_(RegReadString(path_, "RegisteredOwner", Missing)) { Set(owner); }
    ~RegisteredOwnerAs()
    {
        if (saved_ == Missing)
            RegDeleteKeyValueA(RegRootKey(key_.root), key_.subkey.c_str(), "RegisteredOwner");
        else
            Set(saved_);
    }
    RegisteredOwnerAs(const RegisteredOwnerAs&) = delete;
    RegisteredOwnerAs& operator=(const RegisteredOwnerAs&) = delete;

private:
    static constexpr const char* Missing = "\x01missing";
    const std::string path_ = WindowsVersionKey(IsWindowsNT());
    const RegPath key_ = RegSplitPath(path_);
    std::string saved_;

    void Set(const std::string& owner)
    {
        ASSERT_EQ(RegSetKeyValueA(RegRootKey(key_.root), key_.subkey.c_str(), "RegisteredOwner", REG_SZ, owner.c_str(),
                                  static_cast<DWORD>(owner.size() + 1)),
                  ERROR_SUCCESS);
    }
};

// The lookups load libraries that do not exist, as on a system that lacks them, and a profile
// folder for the registered owner may be made in the Windows folder.
class WithoutShellLibraries : public testing::Test {
protected:
    RegisteredOwnerAs owner{"Folder Test Owner"};
    const std::string windows = WindowsFolder(true);
    const std::string profiles = windows + "Profiles";
    const std::string profile = profiles + "\\Folder Test Owner";
    const bool profilesExisted = FolderExists(profiles);

    void SetUp() override
    {
        ASSERT_EQ(GetRegisteredOwner(), "Folder Test Owner");
        ASSERT_FALSE(FolderExists(profile)) << "a profile folder is left from elsewhere: " << profile;
        SetShellLibraries({"no-such-shell32.dll", "no-such-SHFolder.dll"});
    }
    void TearDown() override
    {
        SetShellLibraries({});
        DeleteFolderTree(profilesExisted ? profile : profiles, true);
    }
    void MakeProfile(const std::string& below = "") { ASSERT_TRUE(CreateFolderPath(profile + below)); }
};

TEST_F(WithoutShellLibraries, LookupsAreEmpty)
{
    EXPECT_EQ(FolderPath(CSIDL_APPDATA), "");
    EXPECT_EQ(SpecialFolderPath(CSIDL_STARTMENU), "");
}

TEST_F(WithoutShellLibraries, WithoutAProfileEverythingIsInTheWindowsFolder)
{
    const struct {
        ShellFolder folder;
        std::string expected;
    } cases[] = {
        {ProfileFallback, windows},
        {UserDir, windows},
        {DocumentsAndSettingsDir, windows},
        {MyDocumentsDir, windows + "My Documents"},
        {UserAppDataDir, windows + "Application Data"},
        {UserLocalAppDataDir, windows + "Application Data"},
        {AllUsersDir, windows},
        {AllUsersAppDataDir, windows + "Application Data"},
        {AllUsersDocumentsDir, windows + "Documents"},
        {UserStartMenuDir, windows + "Start Menu"},
        {AllUsersStartMenuDir, windows + "Start Menu"},
        {UserStartProgramMenuDir, windows + "Start Menu\\Programs"},
        {AllUsersStartProgramMenuDir, windows + "Start Menu\\Programs"},
        {UserDesktopDir, windows + "Desktop"},
        {AllUsersDesktopDir, windows + "Desktop"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.folder(true), SetTrailingBackslash(c.expected, true)) << c.expected;
        EXPECT_EQ(c.folder(false), SetTrailingBackslash(c.expected, false)) << c.expected;
    }
}

TEST_F(WithoutShellLibraries, TheRegisteredOwnersProfileServesTheUser)
{
    MakeProfile();
    EXPECT_EQ(ProfileFallback(false), profile);
    EXPECT_EQ(ProfileFallback(true), profile + "\\");
    EXPECT_EQ(UserDir(false), profile);
    EXPECT_EQ(DocumentsAndSettingsDir(false), profile);
    EXPECT_EQ(MyDocumentsDir(false), profile + "\\My Documents");
    EXPECT_EQ(UserAppDataDir(false), profile + "\\Application Data");
    // The all-users folders stay in the Windows folder.
    EXPECT_EQ(AllUsersDir(false), SetTrailingBackslash(windows, false));
    EXPECT_EQ(AllUsersDesktopDir(false), windows + "Desktop");
}

// With only SHFolder.dll missing the shell still names the menus and desktops.
TEST_F(WithoutShellLibraries, WithoutSHFolderOnlyTheFolderPathsFallBack)
{
    SetShellLibraries({"shell32.dll", "no-such-SHFolder.dll"});
    EXPECT_EQ(MyDocumentsDir(false), windows + "My Documents");
    EXPECT_EQ(UserAppDataDir(false), windows + "Application Data");
    EXPECT_EQ(AnsiUpperCase(UserStartMenuDir(false)),
              AnsiUpperCase(Environment("APPDATA") + "\\Microsoft\\Windows\\Start Menu"));
    EXPECT_EQ(AnsiUpperCase(AllUsersDesktopDir(false)), AnsiUpperCase(Environment("PUBLIC") + "\\Desktop"));
}

// An empty owner names no profile, even where the folder of all profiles exists.
TEST_F(WithoutShellLibraries, WithoutAnOwnerTheProfilesFolderIsNoOnesProfile)
{
    MakeProfile();
    const RegisteredOwnerAs nobody("");
    ASSERT_EQ(GetRegisteredOwner(), "");
    EXPECT_EQ(ProfileFallback(true), windows);
    EXPECT_EQ(UserDir(false), SetTrailingBackslash(windows, false));
}

// A user's start menu or desktop under the profile is taken only when it exists; otherwise the
// all-users one, whether it exists or not.
TEST_F(WithoutShellLibraries, UserMenusNeedTheirFolderInTheProfile)
{
    MakeProfile("\\Start Menu\\Programs");
    EXPECT_EQ(UserStartMenuDir(false), profile + "\\Start Menu");
    EXPECT_EQ(UserStartProgramMenuDir(false), profile + "\\Start Menu\\Programs");
    EXPECT_EQ(UserDesktopDir(false), windows + "Desktop");
}

} // namespace
