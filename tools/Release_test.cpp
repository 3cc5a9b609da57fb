#include "Release.h"

#include "Description.h"
#include "SetupTestFolder.h"
#include "Utils.h"

#include <gtest/gtest.h>

namespace {

using namespace setuptest;

const char SetupV2[] = R"(
[setup]
stub = stub.exe
output = server/Prod-2.exe
[agent]
info-file = prod.info
agent-file = ProdAgent.exe
token = prod-token
[files]
compress-folder = payload
run = Engine.exe
)";

class ReleaseTest : public SetupTestFolder {
protected:
    void SetUp() override
    {
        SetupTestFolder::SetUp();
        AddPayload("Engine.exe", Pattern(3000, 2));
        Build(SetupV2);
        Write(dir_ / "server" / "news.inform", "prod-token\r\n<b>Version 2</b> is out.");
    }

    InfoKeys Publish(const std::string& description)
    {
        const fs::path written = PublishRelease(ParseRelease(description, dir_, "v2.release"));
        EXPECT_EQ(written, dir_ / "server" / "prod.info");
        return ReadInfo(ReadFileBytes(written));
    }
};

TEST_F(ReleaseTest, FullDescriptionGivesEveryKeyWithTheSizesOfTheFiles)
{
    const InfoKeys info = Publish(R"(
[release]
output = server/prod.info
location = http://updates.example/prod
update-file = server/Prod-2.exe
version = 2
stamp = 20240601
valid-versions = 1
program-name = "My Product"
shut-down = wm-close
running-process = <InstallDir>\Prod.exe

[switches]
ask-before-download = yes
download-mandatory = yes
ask-before-install = yes
background-update = yes
restart-process = yes
inform-finish = yes
remove-startup-shortcut = yes
remove-check-for-new-update-shortcut = yes

[inform]
inform-file = server/news.inform
page = http://www.example/download
width = 500
height = 300
)");
    const InfoKeys expected = {
        {"NewSetup/DownloadURL_UPDATE", "http://updates.example/prod"},
        {"NewSetup/NameOfUpdateFile", "Prod-2.exe"},
        {"NewSetup/SizeOfUpdateFile", std::to_string(fs::file_size(dir_ / "server" / "Prod-2.exe"))},
        {"NewSetup/RequestConfirmationBeforeDownload", "1"},
        {"NewSetup/RequestConfirmationBeforeDownloadForce", "1"},
        {"NewSetup/RequestConfirmationBeforeInstall", "1"},
        {"NewSetup/RequestConfirmationBeforeInstallForce", "0"},
        {"NewSetup/BackgroundUpdate", "1"},
        {"NewSetup/RestartProcess", "1"},
        {"NewSetup/InformFinish", "1"},
        {"NewSetup/RemoveStartUpShortcut", "1"},
        {"NewSetup/RemoveCheckForNewUpdateShortcut", "1"},
        {"NewSetup/ShutDownMethod", "Using WM_CLOSE"},
        {"NewSetup/RunningProcess", "<InstallDir>\\Prod.exe"},
        {"NewSetup/ProgramName", "My Product"},
        {"NewSetup/VersionNew", "2"},
        {"NewSetup/Stamp", "20240601"},
        {"NewSetup/ValidVersions", "1"},
        {"General/AutoInform", "0"},
        {"AutoInform/DownloadURL_INFORM", "http://www.example/download"},
        {"AutoInform/NameOfInformFile", "news.inform"},
        {"AutoInform/SizeOfInformFile", std::to_string(fs::file_size(dir_ / "server" / "news.inform"))},
        {"AutoInform/AutoInformW", "500"},
        {"AutoInform/AutoInformH", "300"},
    };
    EXPECT_EQ(info, expected);
}

TEST_F(ReleaseTest, LeftOutKeysAreWrittenAsTheAgentsDefaults)
{
    const InfoKeys info = Publish(R"(
[release]
output = server/prod.info
location = \\fileserver\updates
update-file = server/Prod-2.exe
version = 7
stamp = 7
)");
    for (const ReleaseSwitch& s : ReleaseSwitches)
        EXPECT_EQ(info.at("NewSetup/" + std::string(s.infoKey)), "0") << s.infoKey;
    EXPECT_EQ(info.at("NewSetup/DownloadURL_UPDATE"), "\\\\fileserver\\updates");
    EXPECT_EQ(info.at("NewSetup/ShutDownMethod"), "");  // the agent waits until the program has ended
    EXPECT_EQ(info.at("NewSetup/ValidVersions"), "");
    EXPECT_EQ(info.at("General/AutoInform"), "0");
    EXPECT_EQ(info.count("AutoInform/NameOfInformFile"), 0u);
    EXPECT_EQ(info.count("NewSetup/SignatureOfUpdateFile"), 0u);  // no signing key
}

// The agent compares ",version," exactly: the list goes out without the blanks the description
// may have.
TEST_F(ReleaseTest, ValidVersionsAreWrittenWithoutBlanks)
{
    const InfoKeys info = Publish(R"(
[release]
output = server/prod.info
location = http://u
update-file = server/Prod-2.exe
version = 9
stamp = 3
valid-versions = 4, 5 ,8
)");
    EXPECT_EQ(info.at("NewSetup/ValidVersions"), "4,5,8");
}

TEST_F(ReleaseTest, InformOnlyReleaseNeedsNoUpdateFile)
{
    const InfoKeys info = Publish(R"(
[release]
output = server/prod.info
location = http://u
version = 3
stamp = 3
[inform]
inform-only = yes
inform-file = server/news.inform
page = http://www.example/download
)");
    EXPECT_EQ(info.at("General/AutoInform"), "1");
    EXPECT_EQ(info.at("NewSetup/NameOfUpdateFile"), "");
    EXPECT_EQ(info.at("NewSetup/SizeOfUpdateFile"), "0");
    EXPECT_EQ(info.at("AutoInform/NameOfInformFile"), "news.inform");
    EXPECT_EQ(info.at("AutoInform/AutoInformW"), "360");
}

const char Minimal[] = "[release]\noutput = server/prod.info\nlocation = http://u\nupdate-file = server/Prod-2.exe\n"
                       "version = 2\nstamp = 5\n";

TEST_F(ReleaseTest, RefusesBadDescriptions)
{
    struct Case {
        std::string text, message;
    } cases[] = {
        {"[release]\nlocation = http://u\nupdate-file = server/Prod-2.exe\nversion = 2\nstamp = 5\n", "names no output"},
        {"[release]\noutput = server/prod.info\nupdate-file = server/Prod-2.exe\nversion = 2\nstamp = 5\n", "names no location"},
        {"[release]\noutput = server/prod.info\nlocation = http://u\nversion = 2\nstamp = 5\n", "names no update-file"},
        {"[release]\noutput = server/prod.info\nlocation = http://u\nupdate-file = server/Prod-2.exe\nstamp = 5\n", "gives no version"},
        {"[release]\noutput = server/prod.info\nlocation = http://u\nupdate-file = server/Prod-2.exe\nversion = 2\n", "gives no stamp"},
        {std::string(Minimal) + "version = 0\n", "v2.release:7: expected a number from 1 to 2147483647, found '0'"},
        {std::string(Minimal) + "version = 2147483648\n", "expected a number from 1 to 2147483647"},
        {std::string(Minimal) + "version = -3\n", "expected a number"},
        {std::string(Minimal) + "stamp = 0\n", "expected a number from 1"},
        {std::string(Minimal) + "stamp = 12abc\n", "expected a number"},
        {std::string(Minimal) + "valid-versions = 1,,1\n", "expected a number"},
        {std::string(Minimal) + "valid-versions = 1;2\n", "expected a number"},
        {std::string(Minimal) + "valid-versions = 1,2\n", "valid version 2 is not below version 2"},
        {std::string(Minimal) + "update-file = server/CON.exe\n", "'CON.exe' is not a plain file name"},
        {std::string(Minimal) + "update-file = server/Setup?.exe\n", "is not a plain file name"},
        {std::string(Minimal) + "update-file = server/Setup.exe.\n", "is not a plain file name"},
        {std::string(Minimal) + "[inform]\ninform-file = server/x|y.inform\n", "inform-file 'x|y.inform' is not a plain file name"},
        {std::string(Minimal) + "[inform]\ninform-only = yes\n", "inform-only release needs an inform-file"},
        {std::string(Minimal) + "[inform]\nwidth = 0\n", "expected a number from 1 to 10000"},
        {std::string(Minimal) + "shut-down = kill\n", "unknown shut-down 'kill' (use message-box, wm-close, wm-quit, terminate, none, wait)"},
        {std::string(Minimal) + "shut-down = Using WM_CLOSE\n", "unknown shut-down"},
        {std::string(Minimal) + "shut-down = terminate\n", "shut-down needs a running-process"},
        {std::string(Minimal) + "[switches]\nrestart-process = yes\n", "restart-process needs a running-process"},
        {std::string(Minimal) + "[switches]\ndownload-mandatory = yes\n", "download-mandatory needs ask-before-download = yes"},
        {std::string(Minimal) + "[switches]\ninstall-mandatory = yes\n", "install-mandatory needs ask-before-install = yes"},
        {std::string(Minimal) + "[switches]\nask-before-install = maybe\n", "expected yes or no"},
        {std::string(Minimal) + "[switches]\nask = yes\n", "unknown key 'ask' in [switches]"},
        {std::string(Minimal) + "program-name = \"  padded\"\n", "cannot begin or end with a blank"},
        {std::string(Minimal) + "program-name = 'quoted'\n", "cannot be framed by quotes"},
        {std::string(Minimal) + "program-name = a\rVersionNew=99\n", "cannot hold control characters"},
        {std::string(Minimal) + "running-process = " + std::string(10241, 'x') + "\n", "longer than the 10240 characters"},
        {std::string(Minimal) + "[release]\n", "section [release] appears twice"},
        {std::string(Minimal) + "[NewSetup]\n", "unknown section [NewSetup]"},
        {"version = 2\n", "stands before the first section"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
#ifndef _WIN32
    // Where a backslash is no separator, a file's own name can hold one; the agent would take it as one.
    all.push_back({std::string(Minimal) + "update-file = server/a\\b.exe\n", "'a\\b.exe' is not a plain file name"});
#endif
    for (const Case& c : all) {
        try {
            ParseRelease(c.text, dir_, "v2.release");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << "\nexpected: " << c.message;
        }
    }
}

// Faults found in the files themselves leave no INFO file behind, not even a partial one.
TEST_F(ReleaseTest, RefusesBadFilesAndWritesNothing)
{
    Write(dir_ / "server" / "NotASetup.exe", std::string(500, 'x'));
    struct Case {
        std::string lines, message;
    } cases[] = {
        {"update-file = server/Missing.exe\n", "cannot read"},
        {"update-file = server/NotASetup.exe\n", "is not a setup file"},
        {"[inform]\ninform-file = server/missing.inform\n", "cannot read"},
    };
    for (const Case& c : cases) {
        try {
            PublishRelease(ParseRelease(std::string(Minimal) + c.lines, dir_, "v2.release"));
            ADD_FAILURE() << "accepted: " << c.lines;
        } catch (const BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(dir_ / "server" / "prod.info")) << c.lines;
        EXPECT_FALSE(fs::exists(dir_ / "server" / "prod.info.packbuild-tmp")) << c.lines;
    }
}

} // namespace
