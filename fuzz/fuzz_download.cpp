// Any announced length and date, and any run of short, empty and failed reads, an abort or a
// cancel at any block, into a file or into memory: the loop asks for blocks of the right size,
// moves the temporary file only when it holds exactly the announced length, keeps every byte that
// arrived and ends with one of its own error texts.
#include "Download.h"

#include <cstdint>
#include <cstring>
#include <map>

namespace {

const std::string Url = "http://127.0.0.1/Setup.exe";
const std::string LocalFile = "C:\\T\\Setup.exe";

// Reply bytes: 0xFF a failed read, otherwise that many bytes (cut to the block size); the body
// ends after the last one.
class FuzzTransfer final : public TTransfer {
public:
    FuzzTransfer(const TTransferHeaders& headers, std::string_view replies) : headers_(headers), replies_(replies) {}

    bool StartSession() override { return true; }
    bool Open(const std::string&, TTransferHeaders& headers) override
    {
        headers = headers_;
        return true;
    }
    bool Read(std::size_t size, std::string& block) override
    {
        if (size != DownloadBlockSize(headers_.Length) || size < 1 || size > DownloadBlockLimit)
            __builtin_trap();
        block.clear();
        if (next_ >= replies_.size())
            return true;
        const auto reply = static_cast<std::uint8_t>(replies_[next_++]);
        if (reply == 0xFF)
            return false;
        block.assign(std::min<std::size_t>(reply, size), 'b');
        delivered += block.size();
        return true;
    }
    void Close() override {}
    std::string LastErrorText() override { return "reset"; }
    std::string LastResponseText() override { return ""; }

    std::uint64_t delivered = 0;

private:
    TTransferHeaders headers_;
    std::string_view replies_;
    std::size_t next_ = 0;
};

class FuzzHost final : public TDownloadHost {
public:
    explicit FuzzHost(int abortAt) : abortAt_(abortAt) {}
    bool Aborted() override { return aborted_; }
    void DispatchPendingMessages() override { aborted_ = aborted_ || ++dispatches_ == abortAt_; }
    void ShowOwner() override {}
    std::uint32_t TickCount() override { return ticks_ += 37; }
    void Debug(const std::string&) override {}

private:
    int abortAt_;
    int dispatches_ = 0;
    bool aborted_ = false;
    std::uint32_t ticks_ = 0;
};

class FuzzProgress final : public TDownloadProgress {
public:
    explicit FuzzProgress(int cancelAt) : cancelAt_(cancelAt) {}
    void Start(int position, int total) override
    {
        if (position != 1 || total < 2)
            __builtin_trap();
    }
    void Caption(const std::string&) override {}
    void Step(const std::string& text) override
    {
        if (text.empty())
            __builtin_trap();
        ++steps;
    }
    bool Cancelled() override { return steps == cancelAt_; }

    int steps = 0;

private:
    int cancelAt_;
};

class FuzzFiles final : public TDownloadFiles {
public:
    std::map<std::string, std::string> files;

    class File final : public TDownloadFile {
    public:
        explicit File(std::string& bytes) : bytes_(bytes) {}
        bool Append(std::string_view bytes) override
        {
            bytes_ += bytes;
            return true;
        }

    private:
        std::string& bytes_;
    };

    void DeleteByMask(const std::string& mask) override
    {
        if (mask != LocalFile + ".*")
            __builtin_trap();
        std::erase_if(files, [](const auto& file) { return file.first.starts_with(LocalFile + "."); });
    }
    void Delete(const std::string& path) override { files.erase(path); }
    std::unique_ptr<TDownloadFile> OpenForAppend(const std::string& path) override
    {
        return std::make_unique<File>(files[path]);
    }
    std::int64_t FileSize(const std::string& path) override
    {
        return files.contains(path) ? static_cast<std::int64_t>(files[path].size()) : -1;
    }
    bool Move(const std::string& from, const std::string& to) override
    {
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    std::string LastErrorText() override { return "disk full"; }
};

bool OwnErrorText(const std::string& error, std::uint32_t length)
{
    return error.empty() || error == "Download Aborted" || error.starts_with("Setup.exe --- Error downloading file") ||
           (length == 0 && error == Url + " --- File Not Found !");
}

} // namespace

// Input: length (4 bytes), date (4 bytes), a mode byte (bit 0: into memory), the dispatch that
// brings the abort, the step after which the user cancels (0: never), then the replies.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 11)
        return 0;
    TTransferHeaders headers;
    std::memcpy(&headers.Length, data, 4);
    std::memcpy(&headers.DosDate, data + 4, 4);
    const bool intoMemory = data[8] & 1;
    FuzzTransfer transfer(headers, std::string_view(reinterpret_cast<const char*>(data + 11), size - 11));
    FuzzHost host(data[9]);
    FuzzProgress progress(data[10]);
    FuzzFiles files;
    std::string content;
    const std::string error = intoMemory ? DownloadToMemory(transfer, host, Url, content, &progress)
                                         : DownloadToFile(transfer, host, files, Url, LocalFile, &progress);
    if (!OwnErrorText(error, headers.Length))
        __builtin_trap();
    if (intoMemory) {
        if (content.size() != transfer.delivered)
            __builtin_trap();
        return 0;
    }
    const std::string temporary = DownloadTemporaryName(LocalFile, headers);
    const bool complete = transfer.delivered == headers.Length && headers.Length != 0;
    const std::string& kept = files.files[complete ? LocalFile : temporary];
    if (kept.size() != transfer.delivered || files.files.contains(complete ? temporary : LocalFile))
        __builtin_trap();
    return 0;
}
