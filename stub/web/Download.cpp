#include "Download.h"

#include "PathText.h"
#include "TransferRate.h"
#include "Utils.h"

#include <algorithm>
#include <utility>

namespace {

// Amounts beyond these are shown in kilobytes, and in megabytes.
constexpr std::uint32_t KilobyteDisplayFrom = 102400;
constexpr std::uint32_t MegabyteDisplayFrom = 10485760;
// The progress line is made anew at most this often, and for the last block.
constexpr std::uint32_t LineIntervalMs = 100;

// Where the received bytes go.
class TSink {
public:
    virtual ~TSink() = default;
    // Before the first block, once the length and date are known.
    virtual void Prepare(const TTransferHeaders& headers) = 0;
    virtual bool Append(std::string_view bytes) = 0;
    // Why the last Append or Finish failed.
    virtual std::string FailureText() = 0;
    // After the last block, also after an error; false when complete bytes could not be kept.
    virtual bool Finish(const TTransferHeaders& headers) = 0;
};

class TMemorySink final : public TSink {
public:
    explicit TMemorySink(std::string& content) : content_(content) {}

    void Prepare(const TTransferHeaders&) override {}
    bool Append(std::string_view bytes) override
    {
        if (content_.size() + bytes.size() > MemoryDownloadLimit)
            return false;
        content_ += bytes;
        return true;
    }
    std::string FailureText() override { return "more than " + std::to_string(MemoryDownloadLimit) + " bytes"; }
    bool Finish(const TTransferHeaders&) override { return true; }

private:
    std::string& content_;
};

// A name the clean-up mask may be built from: a wildcard or an empty name would widen the mask
// to other files of the folder.
bool MaskSafeName(std::string_view path)
{
    const std::string name = FileNameOf(path);
    return !name.empty() && name.find_first_of("*?") == std::string::npos;
}

// The bytes go to a temporary file, held open for the whole transfer and moved to the local
// file's name once it holds exactly the announced length.
class TFileSink final : public TSink {
public:
    TFileSink(TDownloadFiles& files, const std::string& localFile) : files_(files), localFile_(localFile) {}

    void Prepare(const TTransferHeaders& headers) override
    {
        temporaryName_ = DownloadTemporaryName(localFile_, headers);
        // Nothing resumes: a partial file of an earlier attempt goes, whatever its length.
        if (MaskSafeName(localFile_))
            files_.DeleteByMask(localFile_ + ".*");
        files_.Delete(localFile_);
    }
    bool Append(std::string_view bytes) override
    {
        if (!file_ && !Open())
            return Failed();
        return file_->Append(bytes) || Failed();
    }
    std::string FailureText() override { return failureText_; }
    // The gathered bytes are written here, so a full disk may show only now: the download then
    // fails, whatever the size on disk says.
    bool Finish(const TTransferHeaders& headers) override
    {
        if (!Close())
            return false;
        if (files_.FileSize(temporaryName_) != std::int64_t{headers.Length})
            return true;
        files_.Delete(localFile_);
        // A complete file that cannot take its name is a failure: the caller would find no file.
        return files_.Move(temporaryName_, localFile_) || Failed();
    }

private:
    bool Open()
    {
        std::unique_ptr<TDownloadFile> opened = files_.OpenForAppend(temporaryName_);
        if (opened)
            file_ = std::make_unique<TGatheringDownloadFile>(std::move(opened), DownloadWritePiece);
        return file_ != nullptr;
    }
    bool Close()
    {
        const bool written = !file_ || file_->Flush() || Failed();
        file_.reset();
        return written;
    }
    // The system's text is taken at once: the calls after the failure would replace it.
    bool Failed()
    {
        failureText_ = files_.LastErrorText();
        return false;
    }

    TDownloadFiles& files_;
    const std::string& localFile_;
    std::string temporaryName_;
    std::unique_ptr<TGatheringDownloadFile> file_;
    std::string failureText_;
};

std::string DownloadErrorText(const std::string& displayName, const std::string& detail)
{
    const std::string text = displayName + " --- Error downloading file";
    return detail.empty() ? text : text + " (" + detail + ")";
}

std::string ReadFailureText(TTransfer& transfer, const std::string& displayName)
{
    std::string detail = transfer.LastErrorText();
    if (detail.empty())
        detail = transfer.LastResponseText();
    return DownloadErrorText(displayName, detail);
}

class TBodyReader {
public:
    TBodyReader(TTransfer& transfer, TDownloadHost& host, TSink& sink, TDownloadProgress* progress,
                std::string displayName, const TTransferHeaders& headers)
        : transfer_(transfer), host_(host), sink_(sink), progress_(progress), displayName_(std::move(displayName)),
          headers_(headers),
          rate_(headers.Length > KilobyteDisplayFrom, headers.Length > MegabyteDisplayFrom, [this] { return now_; })
    {
    }

    // The error text of the transfer.
    std::string Run()
    {
        host_.ShowOwner();
        sink_.Prepare(headers_);
        if (progress_) {
            progress_->Start(1, DownloadProgressTotal(headers_.Length));
            progress_->Caption(displayName_);
        }
        const std::uint32_t blockSize = DownloadBlockSize(headers_.Length);
        // Pending messages run between blocks, but the loop never sleeps: a wait per block would
        // cap the transfer far below what the line can carry.
        do
            host_.DispatchPendingMessages();
        while (ReadBlock(blockSize) && !Stopped());
        if (host_.Aborted())
            error_ = "Download Aborted";
        if (!sink_.Finish(headers_) && error_.empty())
            error_ = DownloadErrorText(displayName_, sink_.FailureText());
        return error_;
    }

private:
    // False when the body has ended or failed.
    bool ReadBlock(std::uint32_t blockSize)
    {
        if (!transfer_.Read(blockSize, block_)) {
            block_.clear();
            error_ = ReadFailureText(transfer_, displayName_);
        } else {
            received_ += block_.size();
            if (!sink_.Append(block_))
                error_ = DownloadErrorText(displayName_, sink_.FailureText());
        }
        UpdateLine(blockSize);
        const bool stored = error_.empty() && !block_.empty();
        if (stored && progress_)
            progress_->Step(line_);
        return stored;
    }

    // The blocks of a fast line come many at a time, and making the line for each of them costs
    // more than the block does. The rate counts the bytes since the line before as one block: a
    // rate over four blocks handed out of one read would measure nothing.
    void UpdateLine(std::uint32_t blockSize)
    {
        now_ = host_.TickCount();
        unlined_ += static_cast<std::uint32_t>(block_.size());
        const bool last = block_.size() < blockSize || received_ == headers_.Length;
        if (lined_ && now_ - lineTick_ < LineIntervalMs && !last)
            return;
        line_ = rate_.AmountText(headers_.Length, received_, unlined_);
        lined_ = true;
        lineTick_ = now_;
        unlined_ = 0;
    }

    bool Stopped() { return host_.Aborted() || (progress_ && progress_->Cancelled()); }

    TTransfer& transfer_;
    TDownloadHost& host_;
    TSink& sink_;
    TDownloadProgress* progress_;
    const std::string displayName_;
    const TTransferHeaders& headers_;
    TBytesRate rate_;
    std::uint32_t now_ = 0;
    std::string block_;
    std::uint64_t received_ = 0;
    std::string line_;
    bool lined_ = false;
    std::uint32_t lineTick_ = 0;
    std::uint32_t unlined_ = 0;
    std::string error_;
};

std::string Download(TTransfer& transfer, TDownloadHost& host, const std::string& url, TSink& sink,
                     TDownloadProgress* progress)
{
    std::string error;
    TTransferHeaders headers;
    if (!transfer.StartSession())
        error = "Unable to initialize \"WinINet.dll\"";
    else if (!transfer.Open(DownloadAddress(url), headers))
        error = "Unable to open Internet Connection: " + url;
    else if (headers.Length == 0)
        error = url + " --- File Not Found !";
    else
        error = TBodyReader(transfer, host, sink, progress, DownloadDisplayName(url), headers).Run();
    transfer.Close();
    if (!error.empty())
        host.Debug(std::to_string(CurrentProcessId()) + " HTTP_DownloadFile_Incremental: " + error);
    return error;
}

} // namespace

TGatheringDownloadFile::TGatheringDownloadFile(std::unique_ptr<TDownloadFile> inner, std::size_t pieceSize)
    : inner_(std::move(inner)), pieceSize_(pieceSize)
{
    held_.reserve(pieceSize_);
}

TGatheringDownloadFile::~TGatheringDownloadFile() { Flush(); }

bool TGatheringDownloadFile::Append(std::string_view bytes)
{
    if (failed_)
        return false;
    held_ += bytes;
    return held_.size() < pieceSize_ || Flush();
}

bool TGatheringDownloadFile::Flush()
{
    if (!failed_ && !held_.empty())
        failed_ = !inner_->Append(held_);
    held_.clear();
    return !failed_;
}

std::string DownloadAddress(std::string_view url)
{
    // An address behind TLS keeps its scheme: "http://" in front of it could never work.
    if (PosIgnoreCase("http://", url) != 0 || PosIgnoreCase("https://", url) != 0)
        return std::string(url);
    return "http://" + std::string(url);
}

std::string DownloadDisplayName(std::string_view url) { return FileNameOf(ReplaceChar(url, '/', '\\')); }

std::uint32_t DownloadBlockSize(std::uint32_t length) { return std::clamp<std::uint32_t>(length / 10, 1, DownloadBlockLimit); }

int DownloadProgressTotal(std::uint32_t length)
{
    const std::uint32_t blockSize = DownloadBlockSize(length);
    return static_cast<int>(length / blockSize + (length % blockSize != 0 ? 1 : 0) + 1);
}

std::string DownloadTemporaryName(std::string_view localFile, const TTransferHeaders& headers)
{
    const std::uint32_t suffix = headers.Length + headers.DosDate;
    return std::string(localFile) + "." + std::to_string(suffix);
}

std::string IncompleteDownloadText(std::string_view url)
{
    return DownloadErrorText(DownloadDisplayName(url), "the file arrived incomplete");
}

std::string DownloadToFile(TTransfer& transfer, TDownloadHost& host, TDownloadFiles& files, const std::string& url,
                           const std::string& localFile, TDownloadProgress* progress)
{
    TFileSink sink(files, localFile);
    return Download(transfer, host, url, sink, progress);
}

std::string DownloadToMemory(TTransfer& transfer, TDownloadHost& host, const std::string& url,
                             std::string& content, TDownloadProgress* progress)
{
    content.clear();
    TMemorySink sink(content);
    return Download(transfer, host, url, sink, progress);
}
