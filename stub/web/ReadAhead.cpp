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
    AdaptBlocksPerRead(blockSize, buffer_.size() == wanted, clock_() - start);
    return true;
}

// Only a full read says how fast the line is: a short one has met the end of the body.
void TReadAheadTransfer::AdaptBlocksPerRead(std::size_t blockSize, bool full, std::uint32_t elapsedMs)
{
    if (elapsedMs > ReadAheadShrinkAboveMs)
        blocksPerRead_ = std::max<std::size_t>(blocksPerRead_ / 2, 1);
    else if (full && elapsedMs < ReadAheadGrowBelowMs && blockSize * blocksPerRead_ * 2 <= ReadAheadLimit)
        blocksPerRead_ *= 2;
}
