#include "AutoInform.h"

#include "AgentTestDoubles.h"
#include "PackageTokens.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The inform run's system as a script: the files the fetch leaves in the agent's folder, what it
// answers, and every step recorded in order.
class TScriptedInformHost : public TInformHost {
public:
    TOverrides overrides;
    TMemorySettings settings{overrides};
    bool fetchPasses = true;
    std::map<std::string, std::string> agentFiles;

    std::vector<std::string> events;
    std::vector<std::string> debug;
    std::vector<std::string> runLog;
    std::vector<TInformWindowRequest> windows;

    const TAgentSettings& Settings() const override { return settings; }
    void Debug(const std::string& text) override { debug.push_back(text); }
    void RunLog(const std::string& text) override { runLog.push_back(text); }
    void SetAgentStatus(std::int32_t status) override { events.push_back("status " + std::to_string(status)); }
    void Notify(std::int32_t code, std::int64_t value) override
    {
        events.push_back("notify " + std::to_string(code) + "/" + std::to_string(value));
    }
    bool FetchInformFile(const std::string& location, const std::string& fileName) override
    {
        events.push_back("fetch " + location + " " + fileName);
        return fetchPasses;
    }
    std::optional<std::string> ReadAgentFile(const std::string& fileName) override
    {
        events.push_back("read " + fileName);
        const auto found = agentFiles.find(fileName);
        return found == agentFiles.end() ? std::nullopt : std::optional(found->second);
    }
    void OpenLink(const std::string& link) override { events.push_back("open " + link); }
    bool ShowInformWindow(const TInformWindowRequest& request) override
    {
        windows.push_back(request);
        events.push_back("window");
        return true;
    }
};

const std::string Location = "http://127.0.0.1:8080/release";

std::string InformText(const std::string& body) { return MakeInformDocument("token-7", body, false, 1); }

struct TRun {
    TScriptedInformHost host;
    bool result = false;

    TRun(const std::string& name, const std::string& text, const std::string& link)
    {
        host.settings.Set(Keys::VersionOriginal, "5");
        host.settings.Set(Keys::VersionNew, "6");
        host.settings.Set(Keys::DownloadURL_UPDATE, Location);
        host.settings.Set(Keys::NameOfInformFile, name);
        host.settings.Set(Keys::DownloadURL_INFORM, link);
        host.agentFiles["inform.txt"] = text;
    }
    TRun& Go()
    {
        result = PerformAutoInform(host);
        return *this;
    }
    std::string VersionOriginal() const { return host.settings.Stored(Keys::VersionOriginal); }
    std::string Last() const { return host.events.empty() ? "" : host.events.back(); }
};

struct InformCase {
    const char* what;
    const char* name;
    std::string text;
    const char* link;
    const char* lastStep;  // the last thing the run asked of the system
    bool informed;
};

class PerformAutoInformTest : public testing::TestWithParam<InformCase> {};

TEST_P(PerformAutoInformTest, InformsOnceAndMovesTheVersionOnOnlyThen)
{
    const InformCase& c = GetParam();
    TRun run(c.name, c.text, c.link);
    run.Go();
    EXPECT_EQ(run.Last(), c.lastStep);
    EXPECT_EQ(run.result, c.informed);
    EXPECT_EQ(run.VersionOriginal(), c.informed ? "6" : "5");
    EXPECT_EQ(run.host.runLog.back(), std::string("PerformAutoInform() - END ") + (c.informed ? "TRUE" : "FALSE"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PerformAutoInformTest, testing::Values(
    InformCase{"document", "inform.txt", InformText("New <b>things</b>"), "", "window", true},
    InformCase{"document and link", "inform.txt", InformText("News"), "http://127.0.0.1/new", "window", true},
    InformCase{"only a link", "inform.txt", InformText(""), " https://127.0.0.1/new ", "open https://127.0.0.1/new",
               true},
    InformCase{"neither", "inform.txt", InformText(""), "", "read inform.txt", false},
    InformCase{"fewer than four bars", "inform.txt", "|a|b|c", "", "read inform.txt", false},
    InformCase{"a refused link alone", "inform.txt", InformText(""), "file:///C:/x.exe", "read inform.txt", false},
    InformCase{"a refused link with a document", "inform.txt", InformText("News"), "file:///C:/x.exe", "window", true},
    InformCase{"no file name", "", InformText("News"), "", "", false},
    InformCase{"a name that is no file name", "C:\\Windows\\", InformText("News"), "", "", false},
    InformCase{"a device name", "..\\con", InformText("News"), "", "", false},
    InformCase{"an unreadable file", "other.txt", "", "http://127.0.0.1/new", "open http://127.0.0.1/new", true}),
    [](const testing::TestParamInfo<InformCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(PerformAutoInform, FetchesUnderTheFileNamePartAndReadsTheSameFile)
{
    TRun run("..\\..\\Users\\me\\inform.txt", InformText("News"), "");
    run.Go();
    EXPECT_EQ(run.host.events, (std::vector<std::string>{"status 2", "notify 41/1", "fetch " + Location + " inform.txt",
                                                         "notify 41/2", "read inform.txt", "window"}));
}

TEST(PerformAutoInform, ShowsTheWholeBodyWithItsBarsAndTheWindowSettings)
{
    TRun run("inform.txt", InformText("a|b||c|"), " http://127.0.0.1/new\r\n");
    run.host.settings.SetMessage("s34", "Neue Version");
    run.host.settings.Set(Keys::AutoInformW, "500");
    run.host.settings.Set(Keys::FontName, "Arial");
    run.host.settings.Set(Keys::FontSize, "10");
    run.host.settings.Set(Keys::CharSet, "204");
    run.Go();
    ASSERT_EQ(run.host.windows.size(), 1u);
    const TInformWindowRequest& request = run.host.windows[0];
    EXPECT_EQ(request.document, "a|b||c|");
    EXPECT_EQ(request.link, "http://127.0.0.1/new");
    EXPECT_EQ(request.caption, "Neue Version");
    EXPECT_EQ(request.buttonText, "Download");
    EXPECT_EQ(request.width, 500);
    EXPECT_EQ(request.height, 360);
    EXPECT_EQ(request.fontName, "Arial");
    EXPECT_EQ(request.fontSize, 10);
    EXPECT_EQ(request.charSet, 204);
}

TEST(PerformAutoInform, AScrambledDocumentIsShownPlain)
{
    TRun run("inform.txt", MakeInformDocument("token-7", "Plain news", true, 9), "");
    run.Go();
    ASSERT_EQ(run.host.windows.size(), 1u);
    EXPECT_EQ(run.host.windows[0].document, "Plain news");
}

TEST(PerformAutoInform, AFailedFetchShowsNothingAndKeepsTheVersion)
{
    TRun run("inform.txt", InformText("News"), "http://127.0.0.1/new");
    run.host.fetchPasses = false;
    run.Go();
    EXPECT_EQ(run.Last(), "notify 41/2");
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.VersionOriginal(), "5");
}

TEST(PerformAutoInform, NoLocationFetchesNothing)
{
    TRun run("inform.txt", InformText("News"), "");
    run.host.settings.Set(Keys::DownloadURL_UPDATE, "");
    run.Go();
    EXPECT_TRUE(run.host.events.empty());
    EXPECT_FALSE(run.result);
}

TEST(PerformAutoInform, WritesItsDebugAndLogLines)
{
    TRun run("inform.txt", InformText("News"), "");
    run.Go();
    EXPECT_EQ(run.host.debug, (std::vector<std::string>{" ==== PerformAutoInform-1 ====", " ==== PerformAutoInform-2 ====",
                                                        " ==== PerformAutoInform-3 ====", " ==== PerformAutoInform-4 ===="}));
    EXPECT_EQ(run.host.runLog,
              (std::vector<std::string>{"PerformAutoInform() - START ", "PerformAutoInform() - END TRUE"}));
}

TEST(PerformAutoInform, TheRunLogSaysWhyAValueWasRefused)
{
    TRun link("inform.txt", InformText(""), "file:///C:/x.exe");
    link.Go();
    EXPECT_EQ(link.host.runLog.at(1),
              "PerformAutoInform() - DownloadURL_INFORM refused, not an http or https address: file:///C:/x.exe");
    TRun name("C:\\Windows\\", InformText("News"), "");
    name.Go();
    EXPECT_EQ(name.host.runLog.at(1), "PerformAutoInform() - NameOfInformFile refused, not a plain file name: C:\\Windows\\");
}

} // namespace
