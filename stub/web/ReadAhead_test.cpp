#include "ReadAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// A body read as a system read gives it: full unless the body ends, or short where a read is
// scripted to come back early. The line delivers the body in units of lineUnit bytes, one every
// msPerUnit ms (all at once when 0), and from unit slowFrom on one every slowMsPerUnit ms; the
// first buffered bytes are waiting already. A read ends, on the shared clock, when its last byte
// has arrived.
class TimedTransfer final : public TTransfer {
public:
    std::string body;
    std::size_t lineUnit = 10, buffered = 0;
    std::uint32_t msPerUnit = 0;
    std::size_t slowFrom = SIZE_MAX;
    std::uint32_t slowMsPerUnit = 0;
    std::vector<std::size_t> shortReads; // bytes of a read that comes back early, by read
    std::optional<std::size_t> failingRead;
    std::uint32_t now = 0;
    std::vector<std::size_t> readSizes;
    std::vector<std::uint32_t> readMs;

    bool StartSession() override { return true; }
    bool Open(const std::string&, TTransferHeaders&) override { return true; }
    bool Read(std::size_t size, std::string& block) override
    {
        const std::size_t index = readSizes.size();
        readSizes.push_back(size);
        if (index == failingRead)
            return false;
        if (index < shortReads.size() && shortReads[index] != 0)
            size = std::min(size, shortReads[index]);
        block = body.substr(at_, size);
        at_ += block.size();
        const std::uint32_t start = now;
        if (!block.empty())
            now = std::max(now, Arrival(at_ - 1));
        readMs.push_back(now - start);
        return true;
    }
    void Close() override {}
    std::string LastErrorText() override { return {}; }
    std::string LastResponseText() override { return {}; }

private:
    std::uint32_t Arrival(std::size_t byte) const
    {
        if (byte < buffered)
            return 0;
        const std::size_t unit = (byte - buffered) / lineUnit;
        if (unit < slowFrom)
            return static_cast<std::uint32_t>((unit + 1) * msPerUnit);
        return static_cast<std::uint32_t>(slowFrom * msPerUnit + (unit + 1 - slowFrom) * slowMsPerUnit);
    }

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

// Blocks of 10 bytes, a body of 30 blocks; the sizes of every read in blocks, the last one
// meeting the end of the body.
TEST(ReadAhead, ReadsTakeAboutTenMillisecondsOfTheLine)
{
    const struct {
        const char* name;
        std::uint32_t msPerBlock;
        std::size_t buffered;
        std::vector<std::size_t> blocksPerRead;
    } cases[] = {
        {"a slow line is read a block at a time", 60, 0, std::vector<std::size_t>(31, 1)},
        {"a block every 2 ms: five blocks a read, reached by doubling", 2, 0, {1, 2, 4, 5, 5, 5, 5, 5, 5}},
        // The first two reads take what waits at once; the third, of 4 blocks, waits 6 ms.
        {"bytes waiting at the start", 2, 40, {1, 2, 4, 6, 5, 5, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimedTransfer inner;
        inner.msPerUnit = c.msPerBlock;
        inner.buffered = c.buffered;
        inner.body = Body(300);
        EXPECT_EQ(ReadAll(inner, 10).bytes, inner.body);
        std::vector<std::size_t> expected;
        for (const std::size_t n : c.blocksPerRead)
            expected.push_back(n * 10);
        EXPECT_EQ(inner.readSizes, expected);
    }
}

// A line that carries a block a millisecond for 400 ms and then a block in 20 ms: the one read
// sized for the fast line takes long, every read after it is of one block.
TEST(ReadAhead, ReadsFollowALineThatSlowsDown)
{
    TimedTransfer inner;
    inner.msPerUnit = 1;
    inner.slowFrom = 400;
    inner.slowMsPerUnit = 20;
    inner.body = Body(10 * 500);
    EXPECT_EQ(ReadAll(inner, 10).bytes, inner.body);
    const auto longRead = std::find_if(inner.readMs.begin(), inner.readMs.end(), [](std::uint32_t ms) { return ms > 40; });
    ASSERT_NE(longRead, inner.readMs.end());
    const std::size_t next = static_cast<std::size_t>(longRead - inner.readMs.begin()) + 1;
    EXPECT_EQ(inner.readSizes[next - 1], 10u * 10);
    EXPECT_EQ(std::vector<std::size_t>(inner.readSizes.begin() + next, inner.readSizes.end()),
              std::vector<std::size_t>(inner.readSizes.size() - next, 10));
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
