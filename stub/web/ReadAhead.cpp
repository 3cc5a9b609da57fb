#include "ReadAhead.h"

#include <algorithm>
#include <utility>

TReadAheadTransfer::TReadAheadTransfer(TTransfer& inner, TTickClock clock) : inner_(inner), clock_(std::move(clock)) {}

bool TReadAheadTransfer::Read(std::size_t size, std::string& block)
{
    block.clear();
    while (block.size() < size) {
        if (next_ == buffer_.size() && !Refill(size))
            return false;
        if (buffer_.empty())
            break;
        const std::size_t taken = std::min(size - block.size(), buffer_.size() - next_);
        block.append(buffer_, next_, taken);
        next_ += taken;
    }
    return true;
}

// Empties the buffer when the body has ended.
bool TReadAheadTransfer::Refill(std::size_t blockSize)
{
    const std::size_t wanted = blockSize * blocksPerRead_;
    const std::uint32_t start = clock_();
    const bool ok = inner_.Read(wanted, buffer_);
    next_ = 0;
    if (!ok) {
        buffer_.clear();
        return false;
    }
    AdaptBlocksPerRead(blockSize, clock_() - start);
    return true;
}

void TReadAheadTransfer::AdaptBlocksPerRead(std::size_t blockSize, std::uint32_t elapsedMs)
{
    const std::uint64_t lineBlocks =
        elapsedMs == 0 ? 2 * blocksPerRead_ : std::uint64_t{buffer_.size()} * ReadAheadTargetMs / elapsedMs / blockSize;
    blocksPerRead_ = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(lineBlocks, 1, std::min<std::uint64_t>(2 * blocksPerRead_, ReadAheadLimit / blockSize)));
}
