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
    std::uint32_t ticks = 1000, msPerBlock = 100;
    std::vector<std::string> debug;

    bool Aborted() override { return aborted; }
    void DispatchPendingMessages() override
    {
        if (++dispatches == abortAtDispatch)
            aborted = true;
    }
    void ShowOwner() override { ++ownerShown; }
    std::uint32_t TickCount() override { return ticks += msPerBlock; }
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

const std::string DiskFull = "There is not enough space on the disk.";
const std::string NoError = "The operation completed successfully.";

// A file in memory that records the size of every write. The write numbered failingWrite
// (1 = the first) stores half its bytes and fails, as on a full disk.
class ScriptedFile final : public TDownloadFile {
public:
    ScriptedFile(std::string& bytes, std::vector<std::size_t>& writes, std::optional<std::size_t> failingWrite,
                 std::string& lastError)
        : bytes_(bytes), writes_(writes), failingWrite_(failingWrite), lastError_(lastError)
    {
    }
    bool Append(std::string_view bytes) override
    {
        writes_.push_back(bytes.size());
        const bool fails = writes_.size() == failingWrite_;
        bytes_ += fails ? bytes.substr(0, bytes.size() / 2) : bytes;
        lastError_ = fails ? DiskFull : NoError;
        return !fails;
    }

private:
    std::string& bytes_;
    std::vector<std::size_t>& writes_;
    std::optional<std::size_t> failingWrite_;
    std::string& lastError_;
};

// Files in memory. A mask is a path whose last element ends in "*". Every operation sets the
// last error text, as the system does: a text asked for late is the wrong one.
class MemoryFiles final : public TDownloadFiles {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> masks;
    int opens = 0;
    bool opensWork = true, movesWork = true;
    std::optional<std::size_t> failingWrite;
    std::vector<std::size_t> writes;

    void DeleteByMask(const std::string& mask) override
    {
        masks.push_back(mask);
        const std::string prefix = mask.substr(0, mask.size() - 1);
        std::erase_if(files, [&](const auto& file) { return file.first.starts_with(prefix); });
        lastError_ = NoError;
    }
    void Delete(const std::string& path) override
    {
        files.erase(path);
        lastError_ = NoError;
    }
    std::unique_ptr<TDownloadFile> OpenForAppend(const std::string& path) override
    {
        ++opens;
        lastError_ = opensWork ? NoError : DiskFull;
        if (!opensWork)
            return nullptr;
        return std::make_unique<ScriptedFile>(files[path], writes, failingWrite, lastError_);
    }
    std::int64_t FileSize(const std::string& path) override
    {
        lastError_ = NoError;
        const auto file = files.find(path);
        return file == files.end() ? -1 : static_cast<std::int64_t>(file->second.size());
    }
    bool Move(const std::string& from, const std::string& to) override
    {
        const bool moves = movesWork && files.contains(from) && !files.contains(to);
        lastError_ = moves ? NoError : DiskFull;
        if (!moves)
            return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    std::string LastErrorText() override { return lastError_; }

private:
    std::string lastError_ = NoError;
};

std::string DebugLine(const std::string& error)
{
    return std::to_string(CurrentProcessId()) + " HTTP_DownloadFile_Incremental: " + error;
}

// One download with its recording seams.
struct Scene {
    Scene(TTransferHeaders headers, std::vector<Reply> replies)
    {
        transfer.headers = headers;
        transfer.replies = std::move(replies);
    }
    std::string ToFile(const std::string& localFile = LocalFile, const std::string& url = Url)
    {
        return DownloadToFile(transfer, host, files, url, localFile, &progress);
    }
    std::string ToMemory(std::string& content) { return DownloadToMemory(transfer, host, Url, content, &progress); }
    std::string Kept(const std::string& path) { return files.files.contains(path) ? files.files[path] : "(none)"; }

    ScriptedTransfer transfer;
    RecordingHost host;
    MemoryFiles files;
    RecordingProgress progress;
};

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
    const std::string none = "(none)";
    const std::string readFailure = "Setup.exe --- Error downloading file (The connection was reset)";
    const struct {
        const char* name;
        TTransferHeaders headers;
        std::vector<Reply> replies;
        std::string error;
        std::string local, temporary; // the files afterwards
        std::size_t reads, steps;
    } cases[] = {
        {"five bytes, one at a time", {5, 0}, Blocks(five, 1), "", five, none, 6, 5},
        {"100,000 bytes in short reads", {100000, 7}, Blocks(body100k, 3000), "", body100k, none, 35, 34},
        {"no length: the data stays in the temporary file", {TTransferHeaders::NoLength, 0}, Blocks(five, 2), "",
         none, five, 4, 3},
        {"fewer bytes than announced", {9, 0}, Blocks(five, 1), "", none, five, 6, 5},
        {"more bytes than announced", {4, 0}, Blocks(five, 1), "", none, five, 6, 5},
        {"a failed read keeps what arrived", {50, 0}, {{"12"}, Fail(), {"345"}}, readFailure, none, "12", 2, 1},
        {"a failed first read leaves no file", {5, 0}, {Fail()}, readFailure, none, none, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.headers, c.replies);
        EXPECT_EQ(scene.ToFile(), c.error);
        EXPECT_EQ(scene.Kept(LocalFile), c.local);
        EXPECT_EQ(scene.Kept(DownloadTemporaryName(LocalFile, c.headers)), c.temporary);
        EXPECT_EQ(scene.files.files.size(), (c.local != none ? 1u : 0u) + (c.temporary != none ? 1u : 0u));
        EXPECT_EQ(scene.transfer.readSizes, std::vector<std::size_t>(c.reads, DownloadBlockSize(c.headers.Length)));
        EXPECT_EQ(scene.progress.steps.size(), c.steps);
        EXPECT_EQ(scene.progress.startPosition, 1);
        EXPECT_EQ(scene.progress.startTotal, DownloadProgressTotal(c.headers.Length));
        EXPECT_EQ(scene.progress.caption, "Setup.exe");
        // Messages are dispatched before every read; the file is opened once for all blocks.
        EXPECT_EQ(scene.host.dispatches, static_cast<int>(c.reads));
        EXPECT_LE(scene.files.opens, 1);
        EXPECT_EQ(scene.host.ownerShown, 1);
        EXPECT_EQ(scene.transfer.closes, 1);
        EXPECT_EQ(scene.host.debug, c.error.empty() ? std::vector<std::string>{} : std::vector{DebugLine(c.error)});
    }
}

TEST(Download, ProgressLinesFollowTheBytes)
{
    Scene scene({5, 0}, Blocks("12345", 1));
    scene.ToFile();
    // 100 ms per block: the fifth block gives the first rate, 4 bytes in 400 ms.
    EXPECT_EQ(scene.progress.steps, (std::vector<std::string>{"1/5 Bytes", "2/5 Bytes", "3/5 Bytes", "4/5 Bytes",
                                                               "5/5 Bytes   -   0.01 KB/Sec"}));
}

// A block every 50 ms: a new line every other block and for the last one; the rate counts the
// bytes between two lines as one block (800 bytes over the 400 ms since the first line).
TEST(Download, ProgressLinesAtMostEvery100Ms)
{
    Scene scene({1000, 0}, Blocks(Body(1000), 100));
    scene.host.msPerBlock = 50;
    EXPECT_EQ(scene.ToFile(), "");
    const std::string rate = "   -   1.95 KB/Sec";
    EXPECT_EQ(scene.progress.steps,
              (std::vector<std::string>{"100/1000 Bytes", "100/1000 Bytes", "300/1000 Bytes", "300/1000 Bytes",
                                        "500/1000 Bytes", "500/1000 Bytes", "700/1000 Bytes", "700/1000 Bytes",
                                        "900/1000 Bytes" + rate, "1000/1000 Bytes" + rate}));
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
        Scene scene({c.length, 0}, Blocks("12345", 1));
        scene.transfer.sessionWorks = c.sessionWorks;
        scene.transfer.opens = c.opens;
        scene.files.files[LocalFile] = "earlier";
        EXPECT_EQ(scene.ToFile(LocalFile, c.url), c.error);
        EXPECT_TRUE(scene.transfer.readSizes.empty());
        EXPECT_EQ(scene.files.files, (std::map<std::string, std::string>{{LocalFile, "earlier"}}));
        EXPECT_EQ(scene.progress.startTotal, -1);
        EXPECT_EQ(scene.host.ownerShown, 0);
        EXPECT_EQ(scene.transfer.closes, 1);
        EXPECT_EQ(scene.host.debug, std::vector{DebugLine(c.error)});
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
        Scene scene({5, 0}, {Fail()});
        scene.transfer.errorText = c.system;
        scene.transfer.responseText = c.response;
        EXPECT_EQ(scene.ToFile(), c.error);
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
        Scene scene({50, 0}, c.replies);
        scene.host.abortAtDispatch = c.abortAtDispatch;
        scene.progress.cancelAfterSteps = c.cancelAfterSteps;
        EXPECT_EQ(scene.ToFile(), c.error);
        EXPECT_EQ(scene.transfer.readSizes.size(), c.reads);
        std::string received;
        for (std::size_t i = 0; i < c.reads; ++i)
            received += c.replies[i].bytes;
        EXPECT_EQ(scene.Kept(LocalFile), "(none)");
        EXPECT_EQ(scene.Kept(DownloadTemporaryName(LocalFile, {50, 0})), received);
        EXPECT_EQ(scene.host.debug, c.error.empty() ? std::vector<std::string>{} : std::vector{DebugLine(c.error)});
    }
}

TEST(Download, RepeatedDownloadStartsAfresh)
{
    const std::string body = Body(300);
    const TTransferHeaders headers{300, 1113944228};
    Scene scene(headers, Blocks(body, 30));
    scene.files.files = {
        {DownloadTemporaryName(LocalFile, headers), "partial of the same file"},
        {LocalFile + ".1234", "partial of another version"},
        {LocalFile, "an older complete file"},
        {"C:\\T\\Setup.exe2", "not ours"},
        {"C:\\T\\Other.exe", "not ours"},
    };
    EXPECT_EQ(scene.ToFile(), "");
    EXPECT_EQ(scene.files.masks, std::vector{LocalFile + ".*"});
    EXPECT_EQ(scene.files.files, (std::map<std::string, std::string>{
                                     {LocalFile, body}, {"C:\\T\\Setup.exe2", "not ours"}, {"C:\\T\\Other.exe", "not ours"}}));
}

TEST(Download, WildcardNamesAreNotWidenedIntoMasks)
{
    for (const std::string local : {"C:\\T\\*", "C:\\T\\Set?p.exe", "C:\\T\\"}) {
        Scene scene({5, 0}, Blocks("12345", 1));
        scene.files.files = {{"C:\\T\\Other.exe", "not ours"}};
        scene.files.opensWork = false;
        scene.ToFile(local);
        EXPECT_TRUE(scene.files.masks.empty()) << local;
        EXPECT_EQ(scene.Kept("C:\\T\\Other.exe"), "not ours") << local;
    }
}

// Appends of 4 bytes (the last one of 2) gathered into pieces of at least 10.
TEST(Download, GatheringFile)
{
    const std::string bytes = Body(26);
    const std::size_t none = 0;
    const struct {
        const char* name;
        std::optional<std::size_t> failingWrite;
        bool flushed; // else destroyed
        std::vector<std::size_t> writes;
        std::size_t firstFailingAppend; // 1 = the first; none
        bool flushWorks;
        std::size_t kept;
    } cases[] = {
        {"the rest at Flush", std::nullopt, true, {12, 12, 2}, none, true, 26},
        {"the rest when destroyed", std::nullopt, false, {12, 12, 2}, none, true, 26},
        {"a failed write fails its append and all after", 2, true, {12, 12}, 6, false, 18},
        {"a failed first write", 1, true, {12}, 3, false, 6},
        {"a failed write of the rest fails Flush", 3, true, {12, 12, 2}, none, false, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string kept, lastError;
        std::vector<std::size_t> writes;
        std::optional<TGatheringDownloadFile> file(
            std::in_place, std::make_unique<ScriptedFile>(kept, writes, c.failingWrite, lastError), 10);
        for (std::size_t append = 1, at = 0; at < bytes.size(); ++append, at += 4) {
            const bool expected = c.firstFailingAppend == none || append < c.firstFailingAppend;
            EXPECT_EQ(file->Append(std::string_view(bytes).substr(at, 4)), expected) << append;
        }
        if (c.flushed) {
            EXPECT_EQ(file->Flush(), c.flushWorks);
        }
        file.reset();
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(kept, bytes.substr(0, c.kept));
    }
}

// The bytes reach the file in pieces; a write that fails, at a later block or only when the file
// is closed, fails the download with the system's text of that write.
TEST(Download, GatheredWritesIntoAFile)
{
    const std::string body = Body(5 * DownloadWritePiece / 2);
    const std::string five = "12345";
    const std::size_t piece = DownloadWritePiece, blocksPerPiece = DownloadWritePiece / DownloadBlockLimit;
    const std::string none = "(none)";
    const std::string diskFull = "Setup.exe --- Error downloading file (" + DiskFull + ")";
    const struct {
        const char* name;
        std::uint32_t length;
        const std::string& body;
        std::optional<std::size_t> failingWrite;
        std::string error;
        std::vector<std::size_t> writes;
        std::string local, temporary;
        std::size_t reads;
    } cases[] = {
        {"complete", static_cast<std::uint32_t>(body.size()), body, std::nullopt, "", {piece, piece, piece / 2}, body,
         none, 2 * blocksPerPiece + blocksPerPiece / 2 + 1},
        {"a write failing at a later block stops the transfer", static_cast<std::uint32_t>(body.size()), body, 2, diskFull,
         {piece, piece}, none, body.substr(0, piece + piece / 2), 2 * blocksPerPiece},
        {"a write failing at the end", static_cast<std::uint32_t>(body.size()), body, 3, diskFull,
         {piece, piece, piece / 2}, none, body.substr(0, 2 * piece + piece / 4), 2 * blocksPerPiece + blocksPerPiece / 2 + 1},
        {"no length, a write failing at the end", TTransferHeaders::NoLength, five, 1, diskFull, {5}, none, "12", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene({c.length, 0}, Blocks(c.body, DownloadBlockSize(c.length)));
        scene.files.failingWrite = c.failingWrite;
        EXPECT_EQ(scene.ToFile(), c.error);
        EXPECT_EQ(scene.files.writes, c.writes);
        EXPECT_EQ(scene.Kept(LocalFile), c.local);
        EXPECT_EQ(scene.Kept(DownloadTemporaryName(LocalFile, {c.length, 0})), c.temporary);
        EXPECT_EQ(scene.transfer.readSizes.size(), c.reads);
        EXPECT_EQ(scene.host.debug, c.error.empty() ? std::vector<std::string>{} : std::vector{DebugLine(c.error)});
    }
}

TEST(Download, AFileThatCannotBeWrittenStopsTheTransfer)
{
    Scene scene({50, 0}, Blocks(Body(50), 5));
    scene.files.opensWork = false;
    EXPECT_EQ(scene.ToFile(), "Setup.exe --- Error downloading file (There is not enough space on the disk.)");
    EXPECT_EQ(scene.transfer.readSizes.size(), 1u);
    EXPECT_TRUE(scene.progress.steps.empty());
    EXPECT_TRUE(scene.files.files.empty());
}

// The complete file stays under its temporary name; the caller must not take the missing file
// for a success.
TEST(Download, ACompleteFileThatCannotBeMovedIsAnError)
{
    const std::string body = Body(50);
    Scene scene({50, 0}, Blocks(body, 5));
    scene.files.movesWork = false;
    const std::string error = "Setup.exe --- Error downloading file (There is not enough space on the disk.)";
    EXPECT_EQ(scene.ToFile(), error);
    EXPECT_EQ(scene.Kept(LocalFile), "(none)");
    EXPECT_EQ(scene.Kept(DownloadTemporaryName(LocalFile, {50, 0})), body);
    EXPECT_EQ(scene.host.debug, std::vector{DebugLine(error)});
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
        Scene scene(c.headers, c.replies);
        std::string content = "earlier";
        EXPECT_EQ(scene.ToMemory(content), c.error);
        EXPECT_EQ(content, c.content);
        EXPECT_TRUE(scene.files.masks.empty());
    }
}

TEST(Download, MemoryHasALimit)
{
    Scene scene({TTransferHeaders::NoLength, 0}, {});
    scene.transfer.afterScript = {std::string(DownloadBlockLimit, 'x')};
    std::string content;
    EXPECT_EQ(scene.ToMemory(content), "Setup.exe --- Error downloading file (more than 67108864 bytes)");
    EXPECT_EQ(content.size(), MemoryDownloadLimit);
    EXPECT_EQ(scene.transfer.readSizes.size(), MemoryDownloadLimit / DownloadBlockLimit + 1);
}

} // namespace
