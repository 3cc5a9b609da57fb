#include "ReadAhead.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A body read as a system read gives it: full unless the body ends, or short where a read is
// scripted to come back early. Each read takes its scripted time on the shared clock.
class TimedTransfer final : public TTransfer {
public:
    std::string body;
    std::vector<std::uint32_t> readMs;
    std::vector<std::size_t> shortReads; // bytes of a read that comes back early, by read
    std::optional<std::size_t> failingRead;
    std::uint32_t now = 0;
    std::vector<std::size_t> readSizes;

    bool StartSession() override { return true; }
    bool Open(const std::string&, TTransferHeaders&) override { return true; }
    bool Read(std::size_t size, std::string& block) override
    {
        const std::size_t index = readSizes.size();
        readSizes.push_back(size);
        now += index < readMs.size() ? readMs[index] : 0;
        if (index == failingRead)
            return false;
        if (index < shortReads.size() && shortReads[index] != 0)
            size = std::min(size, shortReads[index]);
        block = body.substr(at_, size);
        at_ += block.size();
        return true;
    }
    void Close() override {}
    std::string LastErrorText() override { return {}; }
    std::string LastResponseText() override { return {}; }

private:
    std::size_t at_ = 0;
};

std::string Body(std::size_t size)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>(i * 13 + i / 241);
    return body;
}

// Reads blocks until the end of the body or a failure; the blocks' sizes and bytes.
struct Outcome {
    std::vector<std::size_t> blockSizes;
    std::string bytes;
    bool failed = false;
};

Outcome ReadAll(TimedTransfer& inner, std::size_t blockSize)
{
    TReadAheadTransfer transfer(inner, [&inner] { return inner.now; });
    Outcome outcome;
    std::string block;
    while (true) {
        if (!transfer.Read(blockSize, block)) {
            outcome.failed = true;
            return outcome;
        }
        if (block.empty())
            return outcome;
        outcome.blockSizes.push_back(block.size());
        outcome.bytes += block;
    }
}

std::vector<std::size_t> Blocks(std::size_t count, std::size_t size, std::size_t last = 0)
{
    std::vector<std::size_t> sizes(count, size);
    if (last != 0)
        sizes.push_back(last);
    return sizes;
}

constexpr std::size_t B = DownloadBlockLimit;

TEST(ReadAhead, ReadsGrowOnAFastLineUpToTheLimitAndTheBlocksStayWhole)
{
    TimedTransfer inner;
    inner.body = Body(600 * B + 100);
    const Outcome outcome = ReadAll(inner, B);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.bytes, inner.body);
    EXPECT_EQ(outcome.blockSizes, Blocks(600, B, 100));
    // 1 + 2 + ... + 64 blocks, then the limit: three full reads, a short one that meets the end
    // of the body within the last block, and two empty ones (for that block and the next).
    std::vector<std::size_t> expected;
    for (std::size_t blocks = 1; blocks * B < ReadAheadLimit; blocks *= 2)
        expected.push_back(blocks * B);
    expected.insert(expected.end(), 6, ReadAheadLimit);
    EXPECT_EQ(inner.readSizes, expected);
}

TEST(ReadAhead, ReadSizeFollowsTheTimeAReadTakes)
{
    const struct {
        const char* name;
        std::vector<std::uint32_t> readMs;
        std::vector<std::size_t> blocksPerRead;
    } cases[] = {
        {"a slow line stays at one block", {60, 60, 60, 60}, {1, 1, 1, 1}},
        {"growing until reads take long, then halving", {0, 0, 0, 51, 51, 0}, {1, 2, 4, 8, 4, 2}},
        {"a read of moderate time keeps the size", {0, 20, 50, 19}, {1, 2, 2, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimedTransfer inner;
        inner.readMs = c.readMs;
        std::size_t blocks = 0;
        for (const std::size_t n : c.blocksPerRead)
            blocks += n;
        inner.body = Body(blocks * 10);
        EXPECT_EQ(ReadAll(inner, 10).bytes, inner.body);
        std::vector<std::size_t> expected;
        for (const std::size_t n : c.blocksPerRead)
            expected.push_back(n * 10);
        inner.readSizes.pop_back(); // the read that met the end
        EXPECT_EQ(inner.readSizes, expected);
    }
}

// A read of the system may come back short without the body having ended: the rest of the
// block comes from the next read.
TEST(ReadAhead, ShortReadsStillGiveWholeBlocks)
{
    TimedTransfer inner;
    inner.body = Body(100);
    inner.shortReads = {7, 3, 15};
    const Outcome outcome = ReadAll(inner, 10);
    EXPECT_EQ(outcome.bytes, inner.body);
    EXPECT_EQ(outcome.blockSizes, Blocks(10, 10));
}

TEST(ReadAhead, AFailedReadFailsTheBlockItWasFor)
{
    const struct {
        const char* name;
        std::size_t failingRead;
        std::size_t bytesBefore;
    } cases[] = {
        {"the first read", 0, 0},
        // Reads of 1, 2 and 4 blocks arrived and were handed out before the failure shows.
        {"a later read", 3, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimedTransfer inner;
        inner.body = Body(1000);
        inner.failingRead = c.failingRead;
        const Outcome outcome = ReadAll(inner, 10);
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.bytes, inner.body.substr(0, c.bytesBefore));
    }
}

TEST(ReadAhead, TheEndOfTheBodyIsReportedAgainOnEveryLaterRead)
{
    TimedTransfer inner;
    inner.body = "12345";
    TReadAheadTransfer transfer(inner, [&inner] { return inner.now; });
    std::string block;
    ASSERT_TRUE(transfer.Read(8, block));
    EXPECT_EQ(block, "12345");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(transfer.Read(8, block));
        EXPECT_EQ(block, "");
    }
}

} // namespace
