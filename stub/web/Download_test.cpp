#include "Download.h"

#include "Platform.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

const std::string Url = "http://127.0.0.1:8080/files/Setup.exe";
const std::string LocalFile = "C:\\T\\Setup.exe";

// One answer of the scripted server: bytes that arrive, or a failed read.
struct Reply {
    std::string bytes;
    bool ok = true;
};

Reply Fail() { return {"", false}; }

std::vector<Reply> Blocks(const std::string& body, std::size_t size)
{
    std::vector<Reply> replies;
    for (std::size_t at = 0; at < body.size(); at += size)
        replies.push_back({body.substr(at, size)});
    replies.push_back({""});
    return replies;
}

class ScriptedTransfer final : public TTransfer {
public:
    TTransferHeaders headers;
    std::vector<Reply> replies;
    // What every read after the scripted ones answers.
    Reply afterScript;
    bool sessionWorks = true, opens = true;
    std::string errorText = "The connection was reset", responseText = "HTTP/1.1 200 OK";

    std::string opened;
    std::vector<std::size_t> readSizes;
    int closes = 0;

    bool StartSession() override { return sessionWorks; }
    bool Open(const std::string& address, TTransferHeaders& announced) override
    {
        opened = address;
        announced = headers;
        return opens;
    }
    bool Read(std::size_t size, std::string& block) override
    {
        readSizes.push_back(size);
        const Reply reply = readSizes.size() <= replies.size() ? replies[readSizes.size() - 1] : afterScript;
        block = reply.bytes.substr(0, size);
        return reply.ok;
    }
    void Close() override { ++closes; }
    std::string LastErrorText() override { return errorText; }
    std::string LastResponseText() override { return responseText; }
};

class RecordingHost final : public TDownloadHost {
public:
    // The close request arrives while the messages before this read are dispatched (1 = first).
    std::optional<int> abortAtDispatch;
    bool aborted = false;
    int dispatches = 0, ownerShown = 0;
    std::uint32_t ticks = 1000;
    std::vector<std::string> debug;

    bool Aborted() override { return aborted; }
    void DispatchPendingMessages() override
    {
        if (++dispatches == abortAtDispatch)
            aborted = true;
    }
    void ShowOwner() override { ++ownerShown; }
    std::uint32_t TickCount() override { return ticks += 100; }
    void Debug(const std::string& line) override { debug.push_back(line); }
};

class RecordingProgress final : public TDownloadProgress {
public:
    std::optional<std::size_t> cancelAfterSteps;
    int startPosition = -1, startTotal = -1;
    std::string caption;
    std::vector<std::string> steps;

    void Start(int position, int total) override
    {
        startPosition = position;
        startTotal = total;
    }
    void Caption(const std::string& text) override { caption = text; }
    void Step(const std::string& text) override { steps.push_back(text); }
    bool Cancelled() override { return cancelAfterSteps && steps.size() >= *cancelAfterSteps; }
};

// Files in memory. A mask is a path whose last element ends in "*".
class MemoryFiles final : public TDownloadFiles {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> masks;
    int opens = 0;
    bool opensWork = true;

    void DeleteByMask(const std::string& mask) override
    {
        masks.push_back(mask);
        const std::string prefix = mask.substr(0, mask.size() - 1);
        std::erase_if(files, [&](const auto& file) { return file.first.starts_with(prefix); });
    }
    void Delete(const std::string& path) override { files.erase(path); }
    std::unique_ptr<TDownloadFile> OpenForAppend(const std::string& path) override
    {
        ++opens;
        if (!opensWork)
            return nullptr;
        return std::make_unique<Appended>(files[path]);
    }
    std::int64_t FileSize(const std::string& path) override
    {
        const auto file = files.find(path);
        return file == files.end() ? -1 : static_cast<std::int64_t>(file->second.size());
    }
    bool Move(const std::string& from, const std::string& to) override
    {
        if (!files.contains(from) || files.contains(to))
            return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    std::string LastErrorText() override { return "There is not enough space on the disk."; }

private:
    class Appended final : public TDownloadFile {
    public:
        explicit Appended(std::string& file) : file_(file) {}
        bool Append(std::string_view bytes) override
        {
            file_ += bytes;
            return true;
        }

    private:
        std::string& file_;
    };
};

std::string DebugLine(const std::string& error)
{
    return std::to_string(CurrentProcessId()) + " HTTP_DownloadFile_Incremental: " + error;
}

std::string Body(std::size_t size)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>(i * 7 + i / 251);
    return body;
}

TEST(Download, AddressAndDisplayName)
{
    const struct {
        const char* url;
        const char* address;
        const char* display;
    } cases[] = {
        {"127.0.0.1/dl/Setup.exe", "http://127.0.0.1/dl/Setup.exe", "Setup.exe"},
        {"HTTP://127.0.0.1/dl/Setup.exe", "HTTP://127.0.0.1/dl/Setup.exe", "Setup.exe"},
        {"https://example.test/Setup.exe", "https://example.test/Setup.exe", "Setup.exe"},
        {"HTTPS://example.test/a/b/c.zip", "HTTPS://example.test/a/b/c.zip", "c.zip"},
        // "http://" anywhere counts, as it always did.
        {"proxy/get?u=http://x/Setup.exe", "proxy/get?u=http://x/Setup.exe", "Setup.exe"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080", "8080"},
        {"127.0.0.1\\share\\Setup.exe", "http://127.0.0.1\\share\\Setup.exe", "Setup.exe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadAddress(c.url), c.address) << c.url;
        EXPECT_EQ(DownloadDisplayName(c.url), c.display) << c.url;
    }
}

TEST(Download, BlockSizeProgressTotalAndTemporaryName)
{
    const struct {
        std::uint32_t length, dosDate;
        std::uint32_t blockSize;
        int progressTotal;
        const char* temporaryName;
    } cases[] = {
        {5, 0, 1, 6, "C:\\T\\Setup.exe.5"},
        {9, 0, 1, 10, "C:\\T\\Setup.exe.9"},
        {100000, 0, 8192, 14, "C:\\T\\Setup.exe.100000"},
        {81919, 1113944228, 8191, 12, "C:\\T\\Setup.exe.1114026147"},
        {81920, 0, 8192, 11, "C:\\T\\Setup.exe.81920"},
        // No length: all bits set, and the sum with the date wraps.
        {4294967295u, 0, 8192, 524289, "C:\\T\\Setup.exe.4294967295"},
        {4294967295u, 1113944228, 8192, 524289, "C:\\T\\Setup.exe.1113944227"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadBlockSize(c.length), c.blockSize) << c.length;
        EXPECT_EQ(DownloadProgressTotal(c.length), c.progressTotal) << c.length;
        EXPECT_EQ(DownloadTemporaryName(LocalFile, {c.length, c.dosDate}), c.temporaryName) << c.length;
    }
}

// Downloads into a file; every case starts from an empty folder.
TEST(Download, IntoAFile)
{
    const std::string body100k = Body(100000);
    const std::string five = "12345";
    const struct {
        const char* name;
        TTransferHeaders headers;
        std::vector<Reply> replies;
        std::string error;
        std::optional<std::string> local;     // the local file afterwards, when there is one
        std::optional<std::string> temporary; // the temporary file afterwards, when there is one
        std::size_t reads;
        std::size_t steps;
    } cases[] = {
        {"five bytes, one at a time", {5, 0}, Blocks(five, 1), "", five, std::nullopt, 6, 5},
        {"100,000 bytes in short reads", {100000, 7}, Blocks(body100k, 3000), "", body100k, std::nullopt, 35, 34},
        {"no length: the data stays in the temporary file", {TTransferHeaders::NoLength, 0}, Blocks(five, 2), "",
         std::nullopt, five, 4, 3},
        {"fewer bytes than announced", {9, 0}, Blocks(five, 1), "", std::nullopt, five, 6, 5},
        {"more bytes than announced", {4, 0}, Blocks(five, 1), "", std::nullopt, five, 6, 5},
        {"a failed read keeps what arrived", {50, 0}, {{"12"}, Fail(), {"345"}},
         "Setup.exe --- Error downloading file (The connection was reset)", std::nullopt, "12", 2, 1},
        {"a failed first read leaves no file", {5, 0}, {Fail()},
         "Setup.exe --- Error downloading file (The connection was reset)", std::nullopt, std::nullopt, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransfer transfer;
        transfer.headers = c.headers;
        transfer.replies = c.replies;
        RecordingHost host;
        MemoryFiles files;
        RecordingProgress progress;
        EXPECT_EQ(DownloadToFile(transfer, host, files, Url, LocalFile, &progress), c.error);
        const std::string temporary = DownloadTemporaryName(LocalFile, c.headers);
        EXPECT_EQ(files.files.contains(LocalFile) ? std::optional(files.files[LocalFile]) : std::nullopt, c.local);
        EXPECT_EQ(files.files.contains(temporary) ? std::optional(files.files[temporary]) : std::nullopt, c.temporary);
        EXPECT_EQ(files.files.size(), (c.local ? 1u : 0u) + (c.temporary ? 1u : 0u));
        EXPECT_EQ(transfer.readSizes, std::vector<std::size_t>(c.reads, DownloadBlockSize(c.headers.Length)));
        EXPECT_EQ(progress.steps.size(), c.steps);
        EXPECT_EQ(progress.startPosition, 1);
        EXPECT_EQ(progress.startTotal, DownloadProgressTotal(c.headers.Length));
        EXPECT_EQ(progress.caption, "Setup.exe");
        // Messages are dispatched before every read; the file is opened once for all blocks.
        EXPECT_EQ(host.dispatches, static_cast<int>(c.reads));
        EXPECT_LE(files.opens, 1);
        EXPECT_EQ(host.ownerShown, 1);
        EXPECT_EQ(transfer.closes, 1);
        EXPECT_EQ(host.debug, c.error.empty() ? std::vector<std::string>{} : std::vector{DebugLine(c.error)});
    }
}

TEST(Download, ProgressLinesFollowTheBytes)
{
    ScriptedTransfer transfer;
    transfer.headers = {5, 0};
    transfer.replies = Blocks("12345", 1);
    RecordingHost host;
    MemoryFiles files;
    RecordingProgress progress;
    DownloadToFile(transfer, host, files, Url, LocalFile, &progress);
    // 100 ms per block: the fifth block gives the first rate, 4 bytes in 400 ms.
    EXPECT_EQ(progress.steps, (std::vector<std::string>{"1/5 Bytes", "2/5 Bytes", "3/5 Bytes", "4/5 Bytes",
                                                         "5/5 Bytes   -   0.01 KB/Sec"}));
}

// Nothing is read, no file is touched, nothing is shown.
TEST(Download, FailuresBeforeTheBody)
{
    const struct {
        const char* name;
        bool sessionWorks, opens;
        std::uint32_t length;
        std::string url;
        std::string error;
    } cases[] = {
        {"no session", false, true, 5, Url, "Unable to initialize \"WinINet.dll\""},
        // The address named as given, without the "http://" put in front for the request.
        {"the address cannot be opened", true, false, 5, "127.0.0.1:9/Setup.exe",
         "Unable to open Internet Connection: 127.0.0.1:9/Setup.exe"},
        {"announced length 0", true, true, 0, Url, Url + " --- File Not Found !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransfer transfer;
        transfer.sessionWorks = c.sessionWorks;
        transfer.opens = c.opens;
        transfer.headers = {c.length, 0};
        transfer.replies = Blocks("12345", 1);
        RecordingHost host;
        MemoryFiles files;
        files.files[LocalFile] = "earlier";
        RecordingProgress progress;
        EXPECT_EQ(DownloadToFile(transfer, host, files, c.url, LocalFile, &progress), c.error);
        EXPECT_TRUE(transfer.readSizes.empty());
        EXPECT_EQ(files.files, (std::map<std::string, std::string>{{LocalFile, "earlier"}}));
        EXPECT_EQ(progress.startTotal, -1);
        EXPECT_EQ(host.ownerShown, 0);
        EXPECT_EQ(transfer.closes, 1);
        EXPECT_EQ(host.debug, std::vector{DebugLine(c.error)});
    }
}

TEST(Download, ReadFailureDetail)
{
    const struct {
        const char* system;
        const char* response;
        const char* error;
    } cases[] = {
        {"The operation timed out", "HTTP/1.1 200 OK", "Setup.exe --- Error downloading file (The operation timed out)"},
        {"", "HTTP/1.1 200 OK", "Setup.exe --- Error downloading file (HTTP/1.1 200 OK)"},
        {"", "", "Setup.exe --- Error downloading file"},
    };
    for (const auto& c : cases) {
        ScriptedTransfer transfer;
        transfer.headers = {5, 0};
        transfer.replies = {Fail()};
        transfer.errorText = c.system;
        transfer.responseText = c.response;
        RecordingHost host;
        MemoryFiles files;
        EXPECT_EQ(DownloadToFile(transfer, host, files, Url, LocalFile, nullptr), c.error);
    }
}

// The close request arrives while messages are dispatched before a read: that block is still
// read and stored, then the transfer stops.
TEST(Download, AbortAndCancel)
{
    const std::string body = Body(50);
    const struct {
        const char* name;
        std::optional<int> abortAtDispatch;
        std::optional<std::size_t> cancelAfterSteps;
        std::vector<Reply> replies;
        std::string error;
        std::size_t reads;
    } cases[] = {
        {"abort in the middle", 3, std::nullopt, Blocks(body, 5), "Download Aborted", 3},
        {"abort set before the download", 1, std::nullopt, Blocks(body, 5), "Download Aborted", 1},
        {"abort and a failed read in the same block", 2, std::nullopt, {{"12345"}, Fail()}, "Download Aborted", 2},
        {"cancel on the progress object", std::nullopt, 2, Blocks(body, 5), "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransfer transfer;
        transfer.headers = {50, 0};
        transfer.replies = c.replies;
        RecordingHost host;
        host.abortAtDispatch = c.abortAtDispatch;
        MemoryFiles files;
        RecordingProgress progress;
        progress.cancelAfterSteps = c.cancelAfterSteps;
        EXPECT_EQ(DownloadToFile(transfer, host, files, Url, LocalFile, &progress), c.error);
        EXPECT_EQ(transfer.readSizes.size(), c.reads);
        EXPECT_FALSE(files.files.contains(LocalFile));
        std::string received;
        for (std::size_t i = 0; i < c.reads; ++i)
            received += c.replies[i].bytes;
        EXPECT_EQ(files.files[DownloadTemporaryName(LocalFile, transfer.headers)], received);
        EXPECT_EQ(host.debug, c.error.empty() ? std::vector<std::string>{} : std::vector{DebugLine(c.error)});
    }
}

TEST(Download, RepeatedDownloadStartsAfresh)
{
    const std::string body = Body(300);
    const TTransferHeaders headers{300, 1113944228};
    const std::string temporary = DownloadTemporaryName(LocalFile, headers);
    MemoryFiles files;
    files.files = {
        {temporary, "partial of the same file"},
        {LocalFile + ".1234", "partial of another version"},
        {LocalFile, "an older complete file"},
        {"C:\\T\\Setup.exe2", "not ours"},
        {"C:\\T\\Other.exe", "not ours"},
    };
    ScriptedTransfer transfer;
    transfer.headers = headers;
    transfer.replies = Blocks(body, 30);
    RecordingHost host;
    EXPECT_EQ(DownloadToFile(transfer, host, files, Url, LocalFile, nullptr), "");
    EXPECT_EQ(files.masks, std::vector{LocalFile + ".*"});
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{
                               {LocalFile, body}, {"C:\\T\\Setup.exe2", "not ours"}, {"C:\\T\\Other.exe", "not ours"}}));
}

TEST(Download, WildcardNamesAreNotWidenedIntoMasks)
{
    for (const std::string local : {"C:\\T\\*", "C:\\T\\Set?p.exe", "C:\\T\\"}) {
        MemoryFiles files;
        files.files = {{"C:\\T\\Other.exe", "not ours"}};
        files.opensWork = false;
        ScriptedTransfer transfer;
        transfer.headers = {5, 0};
        transfer.replies = Blocks("12345", 1);
        RecordingHost host;
        DownloadToFile(transfer, host, files, Url, local, nullptr);
        EXPECT_TRUE(files.masks.empty()) << local;
        EXPECT_TRUE(files.files.contains("C:\\T\\Other.exe")) << local;
    }
}

TEST(Download, AFileThatCannotBeWrittenStopsTheTransfer)
{
    MemoryFiles files;
    files.opensWork = false;
    ScriptedTransfer transfer;
    transfer.headers = {50, 0};
    transfer.replies = Blocks(Body(50), 5);
    RecordingHost host;
    RecordingProgress progress;
    EXPECT_EQ(DownloadToFile(transfer, host, files, Url, LocalFile, &progress),
              "Setup.exe --- Error downloading file (There is not enough space on the disk.)");
    EXPECT_EQ(transfer.readSizes.size(), 1u);
    EXPECT_TRUE(progress.steps.empty());
    EXPECT_TRUE(files.files.empty());
}

TEST(Download, IntoMemory)
{
    const std::string body = Body(1000);
    const struct {
        const char* name;
        TTransferHeaders headers;
        std::vector<Reply> replies;
        std::string content;
        std::string error;
    } cases[] = {
        {"announced length", {1000, 0}, Blocks(body, 100), body, ""},
        {"no length", {TTransferHeaders::NoLength, 0}, Blocks(body, 333), body, ""},
        {"other length than announced", {10, 0}, Blocks(body, 1), body, ""},
        {"failed read", {1000, 0}, {{"abc"}, Fail()}, "abc",
         "Setup.exe --- Error downloading file (The connection was reset)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransfer transfer;
        transfer.headers = c.headers;
        transfer.replies = c.replies;
        RecordingHost host;
        std::string content = "earlier";
        EXPECT_EQ(DownloadToMemory(transfer, host, Url, content, nullptr), c.error);
        EXPECT_EQ(content, c.content);
    }
}

TEST(Download, MemoryHasALimit)
{
    ScriptedTransfer transfer;
    transfer.headers = {TTransferHeaders::NoLength, 0};
    const std::string block(DownloadBlockLimit, 'x');
    transfer.afterScript = {block};
    RecordingHost host;
    std::string content;
    EXPECT_EQ(DownloadToMemory(transfer, host, Url, content, nullptr),
              "Setup.exe --- Error downloading file (more than 67108864 bytes)");
    EXPECT_EQ(content.size(), MemoryDownloadLimit);
    EXPECT_EQ(transfer.readSizes.size(), MemoryDownloadLimit / DownloadBlockLimit + 1);
}

} // namespace
