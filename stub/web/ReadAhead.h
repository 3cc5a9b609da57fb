// The blocks of a download taken out of large reads of the transfer underneath: a call of the
// system's HTTP client per block of a few kilobytes costs more time than a fast line needs to
// carry the block.
#pragma once

#include "Download.h"
#include "TransferRate.h"

#include <cstddef>
#include <string>

// A read of the system returns only once it is full (or the body has ended), and the window
// waits meanwhile. So a read is as large as the line carried in ReadAheadTargetMs during the
// read before, at least one block and at most ReadAheadLimit: the loop comes back to the window
// and the abort flag in well under a tenth of a second, and a line that slows down is read in
// small pieces from the next read on. A read too quick to be timed doubles the size; no read is
// more than twice the one before, since bytes that were waiting make the first reads seem
// quicker than the line.
constexpr std::size_t ReadAheadLimit = 1048576;
constexpr std::uint32_t ReadAheadTargetMs = 10;

// A transfer whose reads hand out whole blocks of the asked size (the last one shorter when the
// body ends) from reads of the inner transfer of one to ReadAheadLimit / size blocks.
class TReadAheadTransfer final : public TTransfer {
public:
    TReadAheadTransfer(TTransfer& inner, TTickClock clock);

    bool StartSession() override { return inner_.StartSession(); }
    bool Open(const std::string& address, TTransferHeaders& headers) override { return inner_.Open(address, headers); }
    bool Read(std::size_t size, std::string& block) override;
    void Close() override { inner_.Close(); }
    std::string LastErrorText() override { return inner_.LastErrorText(); }
    std::string LastResponseText() override { return inner_.LastResponseText(); }

private:
    bool Refill(std::size_t blockSize);
    void AdaptBlocksPerRead(std::size_t blockSize, std::uint32_t elapsedMs);

    TTransfer& inner_;
    TTickClock clock_;
    std::string buffer_;
    std::size_t next_ = 0;
    std::size_t blocksPerRead_ = 1;
};
