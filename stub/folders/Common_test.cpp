#include "Common.h"

#include "Utils.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A machine whose every value is known; its full path resolves "." and "..", puts a path that
// begins with one of them under C:\cwd, and fails for paths that begin with "?".
class KnownMachine : public VariableSource {
public:
    VariableValues values;

    KnownMachine()
    {
        values.loggedUserName = "ann";
        values.userName = "Ann Owner";
        values.companyName = "Vandrel";
        values.computerName = "BOX";
        values.domainName = "HOME";
        values.install = {"C:\\Prog", "C:\\Common", "D:\\Aux"};
        values.runTimeDirs[2] = "R:\\Three";
        values.windowsDir = "C:\\WINDOWS";
        values.systemDir = "C:\\WINDOWS\\system32";
        values.system16Dir = "C:\\WINDOWS\\system";
        values.tempDir = "C:\\Temp";
        values.programDir = "C:\\Agent";
        values.originDir = "E:\\Setup";
        values.startMenuDir = "C:\\Menu";
        values.programFilesDir = "C:\\Program Files";
        values.commonFilesDir = "C:\\Program Files\\Common Files";
        values.fontDir = "C:\\WINDOWS\\Fonts";
        values.shell.userDir = "C:\\Users\\ann";
        values.shell.userAppDataDir = "C:\\Users\\ann\\AppData\\Roaming";
        values.shell.allUsersDir = "C:";
        values.shell.allUsersDesktopDir = "C:\\Users\\Public\\Desktop";
        values.date = {EncodeDateTime({2024, 3, 3, 14, 5, 9}), ".", "_", "March"};
    }

    VariableValues Values() const override { return values; }

    std::string FullPathName(const std::string& path) const override
    {
        if (path.empty() || path[0] == '?')
            return {};
        const bool relative = path.starts_with(".\\") || path.starts_with("..\\");
        std::vector<std::string> parts;
        std::string part;
        for (const char c : (relative ? "C:\\cwd\\" + path : path) + "\\") {
            if (c != '\\') {
                part += c;
                continue;
            }
            if (part == ".." && parts.size() > 1)
                parts.pop_back();
            else if (part != "." && part != "..")
                parts.push_back(part);
            part.clear();
        }
        std::string full;
        for (const std::string& p : parts)
            full += (full.empty() ? "" : "\\") + p;
        return full;
    }
};

struct ExpandCase {
    const char* name;
    const char* text;
    const char* expected;
};

void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.name; }

class Expansion : public testing::TestWithParam<ExpandCase> {};
TEST_P(Expansion, GivesExpectedText)
{
    EXPECT_EQ(ExpandVariables(GetParam().text, "\\", KnownMachine()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(FolderSuffix, Expansion, testing::Values(
    ExpandCase{"capitals, collapsed", "<INSTALLDIR>\\bin\\app.exe", "C:\\Prog\\bin\\app.exe"},
    ExpandCase{"name follows", "<WinDir>notepad.exe", "C:\\WINDOWS\\notepad.exe"},
    ExpandCase{"blank follows", "<WinDir> x", "C:\\WINDOWS x"},
    ExpandCase{"ends the text", "run <WinDir>", "run C:\\WINDOWS"},
    ExpandCase{"list delimiters", "|<WinDir>|<TempDir>|", "|C:\\WINDOWS|C:\\Temp|"},
    ExpandCase{"a letter delimits no list", "a<WinDir>a", "aC:\\WINDOWS\\a"},
    ExpandCase{"'<' delimits no list", "<WinDir><", "C:\\WINDOWS\\<"},
    ExpandCase{"first occurrence decides for all", "<WinDir>a;<WinDir>", "C:\\WINDOWS\\a;C:\\WINDOWS\\"},
    ExpandCase{"install folders", "<InstallCommonDir>c;<InstallAuxDir>x", "C:\\Common\\c;D:\\Aux\\x"},
    ExpandCase{"long names", "<Common Folder>a|<System16 Directory>b", "C:\\Common\\a|C:\\WINDOWS\\system\\b"},
    ExpandCase{"long name swallows <InstallDir>", "<Windows Directory><InstallDir>app.exe", "C:\\WINDOWS\\app.exe"},
    ExpandCase{"<AbsoluteDir> removed", "<AbsoluteDir>C:\\x\\<InstallDir>y", "C:\\x\\C:\\Prog\\y"},
    ExpandCase{"system folders", "<WinSys32Dir>a <WinSys16Dir>b", "C:\\WINDOWS\\system32\\a C:\\WINDOWS\\system\\b"},
    ExpandCase{"drives and disks", "<InstallDrive>a <OriginDisk>b <WinSysDrive>", "C:\\a E:b C:\\"},
    ExpandCase{"registry folders", "<ProgramFilesDir>p;<FontDir>f", "C:\\Program Files\\p;C:\\WINDOWS\\Fonts\\f"},
    ExpandCase{"program and origin", "<SrcDir>a;<OriginDir>b;<ServiceDir>c", "C:\\Agent\\a;E:\\Setup\\b;C:\\Agent\\c"},
    ExpandCase{"shell folders", "<UserAppDataDir>V\\app.ini", "C:\\Users\\ann\\AppData\\Roaming\\V\\app.ini"},
    ExpandCase{"drive-root folder", "<AllUsersDir>\\x", "C:\\x"},
    ExpandCase{"run-time slot", "<RunTimeDir_3>x.dll", "R:\\Three\\x.dll"},
    ExpandCase{"no slot 9", "<RunTimeDir_9>x.dll", "<RunTimeDir_9>x.dll"}));

INSTANTIATE_TEST_SUITE_P(TextValues, Expansion, testing::Values(
    ExpandCase{"identity", "<UserName> (<LoggedUserName>) of <CompanyName> on <ComputerName>.<CurrentDomainName>",
               "Ann Owner (ann) of Vandrel on BOX.HOME"},
    ExpandCase{"exit code", "code <LastExecutableExitCode>", "code 0"},
    ExpandCase{"setup values are empty", "[<ProjectName>][<ProgramVersion>][<EnteredUserName>]", "[][][]"},
    ExpandCase{"unknown variable as typed", "<NoSuchDir>\\a.exe", "<NoSuchDir>\\a.exe"},
    ExpandCase{"no folder, no collapse", "<ProjectName>C:\\a\\\\b", "C:\\a\\\\b"},
    ExpandCase{"no variable, no collapse", "C:\\a\\\\b", "C:\\a\\\\b"},
    ExpandCase{"network path keeps its pair", "\\\\srv\\share\\\\<AbsoluteDir>app.exe", "\\\\srv\\share\\app.exe"},
    ExpandCase{"uninstaller is a folder step", "<UnInstallExePath>C:\\a\\\\b", "C:\\a\\b"}));

INSTANTIATE_TEST_SUITE_P(Dates, Expansion, testing::Values(
    ExpandCase{"code 6", "<Date=6>.log", "2024-03-03.log"},
    ExpandCase{"any letter case", "x<DATE=6>", "x2024-03-03"},
    ExpandCase{"code #, locale separator and month", "<Date=#>", "03.March.2024"},
    ExpandCase{"code 0, days since 2000", "<Date=0>", "8828"},
    ExpandCase{"code 1", "<Date=1>", "03-03-24"},
    ExpandCase{"code 2", "<Date=2>", "03-03-24"},
    ExpandCase{"code 3", "<Date=3>", "24-03-03"},
    ExpandCase{"code 4", "<Date=4>", "03-03-2024"},
    ExpandCase{"code 5", "<Date=5>", "03-03-2024"},
    ExpandCase{"code 7, locale time separator", "<Date=7>", "2024-03-03 14_05_09"},
    ExpandCase{"code 9 unchanged", "<Date=9>.log", "<Date=9>.log"},
    ExpandCase{"no closing bracket", "<Date=6.log", "<Date=6.log"},
    ExpandCase{"more than one code character", "<Date=6x>.log", "<Date=6x>.log"},
    ExpandCase{"only the first date", "<Date=3>_<Date=3>", "24-03-03_<Date=3>"},
    ExpandCase{"opening at the very end", "a<Date=", "a<Date="}));

INSTANTIATE_TEST_SUITE_P(ParentReferences, Expansion, testing::Values(
    ExpandCase{"path without variable", "C:\\a\\b\\..\\c.exe", "C:\\a\\c.exe"},
    ExpandCase{"after expansion", "<InstallDir>..\\x.exe", "C:\\x.exe"},
    ExpandCase{"list, field by field", "|C:\\a\\.\\x|C:\\b\\..\\c|", "|C:\\a\\.\\x|C:\\c|"},
    ExpandCase{"relative field", ",C:\\a\\x,..\\c,", ",C:\\a\\x,C:\\c,"},
    ExpandCase{"unclosed list is one path", "|C:\\a\\..\\b", "|C:\\b"},
    ExpandCase{"full path fails", "?\\a\\..\\b", "?\\a\\..\\b"},
    ExpandCase{"dots without separator", "C:\\a\\.\\x..y", "C:\\a\\.\\x..y"}));

TEST(SubstituteVariables, LeavesTheDoubledBackslashForTheCollapse)
{
    const Substitution s = SubstituteVariables("<INSTALLDIR>\\bin\\app.exe", "\\", KnownMachine().values);
    EXPECT_EQ(s.text, "C:\\Prog\\\\bin\\app.exe");
    EXPECT_TRUE(s.foldersReplaced);
}

TEST(SubstituteVariables, TextValuesAloneAreNoFolderReplacement)
{
    const Substitution s = SubstituteVariables("<UserName> <ProjectName><Date=6>", "\\", KnownMachine().values);
    EXPECT_EQ(s.text, "Ann Owner 2024-03-03");
    EXPECT_FALSE(s.foldersReplaced);
}

TEST(SubstituteVariables, EmptySuffixJoinsValueAndName)
{
    EXPECT_EQ(SubstituteVariables("<WinDir>x", "", KnownMachine().values).text, "C:\\WINDOWSx");
}

// A value that holds a variable's name is not expanded again.
TEST(SubstituteVariables, ReplacedValuesAreNotSearchedAgain)
{
    KnownMachine machine;
    machine.values.install.installDir = "C:\\<InstallDir>";
    EXPECT_EQ(SubstituteVariables("<InstallDir>x", "\\", machine.values).text, "C:\\<InstallDir>\\x");
}

// Values are only asked for when the text can hold a variable.
TEST(ExpandVariables, AsksNoValuesForATextWithoutBracket)
{
    struct CountingMachine : KnownMachine {
        mutable int asked = 0;
        VariableValues Values() const override
        {
            ++asked;
            return KnownMachine::Values();
        }
    } machine;
    EXPECT_EQ(ExpandVariables("C:\\plain.exe", "\\", machine), "C:\\plain.exe");
    EXPECT_EQ(machine.asked, 0);
    ExpandVariables("<WinDir>", "\\", machine);
    EXPECT_EQ(machine.asked, 1);
}

struct PathCase {
    const char* path;
    const char* expected;
};

TEST(ParentFolder, IsTheFolderPartWithoutBackslash)
{
    for (const PathCase& c : {PathCase{"C:\\x\\y.exe", "C:\\x"}, PathCase{"C:\\ProgramData", "C:"},
                              PathCase{"C:\\", "C:"}, PathCase{"\\\\srv\\share\\a.exe", "\\\\srv\\share"},
                              PathCase{"setup.exe", ""}, PathCase{"", ""}})
        EXPECT_EQ(ParentFolder(c.path), c.expected) << c.path;
}

TEST(OriginFolder, ComesFromOriginExeOrTheProgram)
{
    const char* program = "C:\\Temp\\SETUP_1\\Y_setup.exe";
    struct Case {
        const char* commandLine;
        const char* expected;
    };
    for (const Case& c : {Case{"x.exe /TH_ID=5 /OriginExe=E:\\disk1\\setup.exe /hide", "E:\\disk1"},
                          Case{"x.exe /originexe=\"F:\\My Disk\\setup.exe\"", "F:\\My Disk"},
                          Case{"x.exe /OriginExe= /hide", "C:\\Temp\\SETUP_1"},
                          Case{"x.exe /TH_ID=5", "C:\\Temp\\SETUP_1"}})
        EXPECT_EQ(OriginFolderOf(c.commandLine, program), c.expected) << c.commandLine;
}

TEST(System16Folder, PrefersSystemWithout32ThenWindowsSystem)
{
    struct Case {
        std::set<std::string> existing;
        const char* systemDir;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{"C:\\WIN\\system32", "C:\\WIN\\system", "C:\\WIN\\System"}, "C:\\WIN\\system32", "C:\\WIN\\system"},
        {{"C:\\WIN\\system32", "C:\\WIN\\System"}, "C:\\WIN\\system32", "C:\\WIN\\System"},
        {{"C:\\WIN\\system32"}, "C:\\WIN\\system32", "C:\\WIN\\system32"},
        {{"C:\\W32\\system32", "C:\\W32\\system"}, "C:\\W32\\system32", "C:\\W32\\system"}, // the last "32"
        {{"C:\\WIN\\SYSTEM"}, "C:\\WIN\\SYSTEM", "C:\\WIN\\SYSTEM"},
    };
    for (const Case& c : cases) {
        const auto exists = [&c](const std::string& folder) { return c.existing.count(folder) > 0; };
        EXPECT_EQ(System16FolderOf(c.systemDir, "C:\\WIN", exists), c.expected) << c.systemDir;
    }
    EXPECT_EQ(System16FolderOf("", "", [](const std::string&) { return true; }), "");
}

} // namespace
