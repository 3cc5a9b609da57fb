// The download of one address, block by block, written once over three seams: the transfer (the
// system's HTTP client), the host (the window's message loop, the abort request, the clock and
// the debug channel) and, for a download into a file, the file system. The bytes go to a file
// (through a temporary file that is moved into place only when it is complete) or into memory.
// Errors come back as the text the user and the debug channel see; an empty text is success.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// What the response announced.
struct TTransferHeaders {
    // The Content-Length; all bits set when the server sends none.
    std::uint32_t Length = NoLength;
    // The Last-Modified time as a DOS date-time; 0 when there is none or it cannot be converted.
    std::uint32_t DosDate = 0;

    static constexpr std::uint32_t NoLength = 0xFFFFFFFF;
};

// One request. Close releases whatever StartSession and Open obtained; it is called once, at the
// end, whatever happened before.
class TTransfer {
public:
    virtual ~TTransfer() = default;
    virtual bool StartSession() = 0;
    virtual bool Open(const std::string& address, TTransferHeaders& headers) = 0;
    // Up to size bytes into block (resized to what arrived); no bytes and true at the end of the
    // body; false when the read fails.
    virtual bool Read(std::size_t size, std::string& block) = 0;
    virtual void Close() = 0;
    // The system's text for the last error, and the server's last response text.
    virtual std::string LastErrorText() = 0;
    virtual std::string LastResponseText() = 0;
};

class TDownloadHost {
public:
    virtual ~TDownloadHost() = default;
    // Asked after every block: true stops the transfer with "Download Aborted".
    virtual bool Aborted() = 0;
    // Runs the window's waiting messages, without waiting for more.
    virtual void DispatchPendingMessages() = 0;
    // Shows the owner window of the download, when there is one.
    virtual void ShowOwner() = 0;
    virtual std::uint32_t TickCount() = 0;
    virtual void Debug(const std::string& line) = 0;
};

// The progress display of a download.
class TDownloadProgress {
public:
    virtual ~TDownloadProgress() = default;
    virtual void Start(int position, int total) = 0;
    virtual void Caption(const std::string& text) = 0;
    // After every block stored, with the latest progress line.
    virtual void Step(const std::string& text) = 0;
    // True stops the transfer without an error text.
    virtual bool Cancelled() = 0;
};

// A file open for appending; closed when destroyed.
class TDownloadFile {
public:
    virtual ~TDownloadFile() = default;
    virtual bool Append(std::string_view bytes) = 0;
};

// A file whose appended bytes reach the file underneath in pieces of pieceSize: every write of
// the system has a cost of its own, and a write per block of a few kilobytes adds up to a good
// part of a fast transfer. A failed write fails that Append and every call after it; the bytes
// then on disk stop where that write stopped.
class TGatheringDownloadFile final : public TDownloadFile {
public:
    TGatheringDownloadFile(std::unique_ptr<TDownloadFile> inner, std::size_t pieceSize);
    // Writes what is still held; whether that worked only Flush can tell.
    ~TGatheringDownloadFile() override;

    bool Append(std::string_view bytes) override;
    // Writes what is held; false when this or an earlier write failed.
    bool Flush();

private:
    std::unique_ptr<TDownloadFile> inner_;
    std::size_t pieceSize_;
    std::string held_;
    bool failed_ = false;
};

class TDownloadFiles {
public:
    virtual ~TDownloadFiles() = default;
    // Deletes every file that matches the mask ("*" in its last element).
    virtual void DeleteByMask(const std::string& mask) = 0;
    virtual void Delete(const std::string& path) = 0;
    // The file opened at its end, created when missing; null when it cannot be opened.
    virtual std::unique_ptr<TDownloadFile> OpenForAppend(const std::string& path) = 0;
    // -1 when there is no such file.
    virtual std::int64_t FileSize(const std::string& path) = 0;
    virtual bool Move(const std::string& from, const std::string& to) = 0;
    // The system's text for the last failed file operation.
    virtual std::string LastErrorText() = 0;
};

// Blocks are at most this large.
constexpr std::uint32_t DownloadBlockLimit = 8192;
// A download into a file writes in pieces of this size.
constexpr std::size_t DownloadWritePiece = 1048576;
// A download into memory stops with an error beyond this size: a server that announces no length
// could otherwise send until the process runs out of memory.
constexpr std::size_t MemoryDownloadLimit = 64 * 1048576;

// What is opened for a URL: "http://" is put in front unless the URL already names "http://" or
// "https://" (in any letter case).
std::string DownloadAddress(std::string_view url);
// The file name part of the URL, which names the file in error texts and the progress caption.
std::string DownloadDisplayName(std::string_view url);
// A tenth of the announced length, at least 1 and at most DownloadBlockLimit: a small file still
// arrives in about ten steps.
std::uint32_t DownloadBlockSize(std::uint32_t length);
// The progress total: the blocks of the announced length and one more.
int DownloadProgressTotal(std::uint32_t length);
// The file the bytes go to until they are complete: localFile + "." + (length + date) mod 2^32.
std::string DownloadTemporaryName(std::string_view localFile, const TTransferHeaders& headers);

// The error text of a download into a file that ended without an error but without the file:
// no length was announced, or other bytes arrived than announced.
std::string IncompleteDownloadText(std::string_view url);

// The body of url into localFile, which exists afterwards only when every announced byte
// arrived; left-overs of earlier attempts (localFile + ".*") and localFile itself are deleted
// first. progress may be null. The error text, empty on success.
std::string DownloadToFile(TTransfer& transfer, TDownloadHost& host, TDownloadFiles& files, const std::string& url,
                           const std::string& localFile, TDownloadProgress* progress);
// The body of url into content, whatever its length. The error text, empty on success.
std::string DownloadToMemory(TTransfer& transfer, TDownloadHost& host, const std::string& url,
                             std::string& content, TDownloadProgress* progress);
