#include "InetHTTP.h"

#include "Download.h"
#include "Files.h"
#include "KDebug.h"
#include "KProgBar.h"
#include "ReadAhead.h"
#include "UtilsWin.h"
#include "WinHandle.h"

#include <wininet.h>

#include <algorithm>
#include <map>
#include <optional>

namespace {

bool downloadAbortFlag = false;

// The library and each function's address, looked up once; all dropped together at the
// release, so no address outlives the library.
struct Binding {
    LibraryHandle library;
    std::map<std::string, FARPROC, std::less<>> functions;
    bool released = false;
};

Binding winINet;

template <typename Function>
Function Bound(const char* name)
{
    return FunctionAs<Function>(WinINetFunction(name));
}

using InternetGetConnectedStateFn = BOOL(WINAPI*)(LPDWORD, DWORD);
using InternetOpenFn = HINTERNET(WINAPI*)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
using InternetOpenUrlFn = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, LPCSTR, DWORD, DWORD, DWORD_PTR);
using HttpQueryInfoFn = BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, LPDWORD, LPDWORD);
using InternetReadFileFn = BOOL(WINAPI*)(HINTERNET, LPVOID, DWORD, LPDWORD);
using InternetCloseHandleFn = BOOL(WINAPI*)(HINTERNET);
using InternetSetOptionFn = BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, DWORD);
using InternetGetLastResponseInfoFn = BOOL(WINAPI*)(LPDWORD, LPSTR, LPDWORD);

BOOL WINAPI CloseInternetHandle(HINTERNET handle)
{
    const auto close = Bound<InternetCloseHandleFn>("InternetCloseHandle");
    return close && close(handle);
}

using InternetHandle = WinOwner<HINTERNET, CloseInternetHandle>;

const char* const SizeQueryAgent = "HTTP_Connect_2";
const char* const DownloadAgent = "HTTP_Connect_3";
constexpr DWORD TransferTimeoutMs = 180000;
// Connect, receive, send, receive, send, data receive, data send.
constexpr DWORD TimeoutOptions[] = {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                                    INTERNET_OPTION_SEND_TIMEOUT,    INTERNET_OPTION_RECEIVE_TIMEOUT,
                                    INTERNET_OPTION_SEND_TIMEOUT,    INTERNET_OPTION_DATA_RECEIVE_TIMEOUT,
                                    INTERNET_OPTION_DATA_SEND_TIMEOUT};
constexpr DWORD LastResponseCapacity = 1024;

InternetHandle OpenSession(const char* agent)
{
    const auto open = Bound<InternetOpenFn>("InternetOpenA");
    return InternetHandle(open ? open(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0) : nullptr);
}

InternetHandle OpenAddress(const InternetHandle& session, const std::string& address, DWORD flags)
{
    const auto open = Bound<InternetOpenUrlFn>("InternetOpenUrlA");
    return InternetHandle(open ? open(session.Get(), address.c_str(), nullptr, 0, flags, 0) : nullptr);
}

void SetTransferTimeouts(const InternetHandle& session)
{
    const auto setOption = Bound<InternetSetOptionFn>("InternetSetOptionA");
    if (!setOption)
        return;
    for (const DWORD option : TimeoutOptions) {
        DWORD value = TransferTimeoutMs;
        setOption(session.Get(), option, &value, sizeof value);
    }
}

std::optional<DWORD> ContentLength(const InternetHandle& request)
{
    const auto query = Bound<HttpQueryInfoFn>("HttpQueryInfoA");
    DWORD length = 0;
    DWORD size = sizeof length;
    if (query && query(request.Get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
        return length;
    return std::nullopt;
}

// The Last-Modified time as a local DOS date-time; 0 when missing or not convertible.
std::uint32_t LastModifiedDosDate(const InternetHandle& request)
{
    const auto query = Bound<HttpQueryInfoFn>("HttpQueryInfoA");
    SYSTEMTIME time{};
    DWORD size = sizeof time;
    if (!query || !query(request.Get(), HTTP_QUERY_LAST_MODIFIED | HTTP_QUERY_FLAG_SYSTEMTIME, &time, &size, nullptr))
        return 0;
    FILETIME universal, local;
    WORD date = 0, clock = 0;
    if (!SystemTimeToFileTime(&time, &universal) || !FileTimeToLocalFileTime(&universal, &local) ||
        !FileTimeToDosDateTime(&local, &date, &clock))
        return 0;
    return std::uint32_t{date} << 16 | clock;
}

std::string LastResponseText()
{
    const auto lastResponse = Bound<InternetGetLastResponseInfoFn>("InternetGetLastResponseInfoA");
    char text[LastResponseCapacity] = "";
    DWORD error = 0, length = sizeof text;
    if (!lastResponse || !lastResponse(&error, text, &length))
        return {};
    return std::string(text, std::min<DWORD>(length, sizeof text));
}

// One download request over WinINet.
class TWinINetTransfer final : public TTransfer {
public:
    bool StartSession() override
    {
        session_ = OpenSession(DownloadAgent);
        if (session_.Valid())
            SetTransferTimeouts(session_);
        return session_.Valid();
    }
    bool Open(const std::string& address, TTransferHeaders& headers) override
    {
        // Never answered from the local cache: a setup or an update list must be the server's.
        // Nor kept there: the file goes where the caller says, and a copy in the cache would be
        // written beside it, costing as long again and the size of every setup on the disk.
        request_ = OpenAddress(session_, address, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE);
        if (!request_.Valid())
            return false;
        headers.Length = ContentLength(request_).value_or(TTransferHeaders::NoLength);
        headers.DosDate = LastModifiedDosDate(request_);
        return true;
    }
    bool Read(std::size_t size, std::string& block) override
    {
        const auto read = Bound<InternetReadFileFn>("InternetReadFile");
        const DWORD wanted = static_cast<DWORD>(size);
        block.resize(wanted);
        DWORD received = 0;
        const bool ok = read && read(request_.Get(), block.data(), wanted, &received);
        block.resize(ok ? std::min(received, wanted) : 0);
        return ok;
    }
    void Close() override
    {
        request_.Reset();
        session_.Reset();
    }
    std::string LastErrorText() override { return SystemErrorText(); }
    std::string LastResponseText() override { return ::LastResponseText(); }

private:
    InternetHandle session_;
    InternetHandle request_;
};

// Due at the first ask, then at most once per interval.
class TInterval {
public:
    explicit TInterval(DWORD ms) : ms_(ms), last_(GetTickCount() - ms) {}
    bool Due()
    {
        const DWORD now = GetTickCount();
        if (now - last_ < ms_)
            return false;
        last_ = now;
        return true;
    }

private:
    DWORD ms_;
    DWORD last_;
};

class TWin32DownloadHost final : public TDownloadHost {
public:
    explicit TWin32DownloadHost(HWND owner) : owner_(owner) {}

    bool Aborted() override { return DownloadAborted(); }
    // Every few milliseconds: a look into the queue costs the system a round trip, and a window
    // does not need to be served more often than the screen is redrawn.
    void DispatchPendingMessages() override
    {
        if (dispatch_.Due())
            ::DispatchPendingMessages();
    }
    void ShowOwner() override
    {
        if (owner_)
            ShowWindow(owner_, SW_SHOW);
    }
    std::uint32_t TickCount() override { return GetTickCount(); }
    void Debug(const std::string& line) override { DebugWriteLine(line); }

private:
    HWND owner_;
    TInterval dispatch_{10};
};

class TWin32DownloadFile final : public TDownloadFile {
public:
    explicit TWin32DownloadFile(WinHandle file) : file_(std::move(file)) {}
    bool Append(std::string_view bytes) override { return WriteToFile(file_.Get(), bytes) == bytes.size(); }

private:
    WinHandle file_;
};

class TWin32DownloadFiles final : public TDownloadFiles {
public:
    void DeleteByMask(const std::string& mask) override { DeleteFilesByMask(mask, false); }
    void Delete(const std::string& path) override { DeleteFileA(path.c_str()); }
    std::unique_ptr<TDownloadFile> OpenForAppend(const std::string& path) override
    {
        WinHandle file = OpenOrCreateAtEnd(path);
        if (!file.Valid())
            return nullptr;
        return std::make_unique<TWin32DownloadFile>(std::move(file));
    }
    std::int64_t FileSize(const std::string& path) override { return FileSizeOfPath(path); }
    bool Move(const std::string& from, const std::string& to) override
    {
        return MoveFileA(from.c_str(), to.c_str()) != FALSE;
    }
    std::string LastErrorText() override { return SystemErrorText(); }
};

// The blocks' steps reach the bars gathered, at most every few hundredths of a second: the
// repaint and the message pauses of a step cost more than a block of a fast line takes to
// arrive. The steps still gathered when the transfer ends are shown by ShowGatheredSteps.
class TProgBarProgress final : public TDownloadProgress {
public:
    explicit TProgBarProgress(TProgBar& bar) : bar_(bar) {}

    void Start(int position, int total) override { bar_.Start(position, total); }
    void Caption(const std::string& text) override { bar_.Caption(text); }
    void Step(const std::string& text) override
    {
        ++gathered_;
        line_ = text;
        if (shown_.Due())
            ShowGatheredSteps();
    }
    bool Cancelled() override { return bar_.Cancelled; }

    void ShowGatheredSteps()
    {
        if (gathered_ > 0)
            bar_.Step(line_, gathered_);
        gathered_ = 0;
    }

private:
    TProgBar& bar_;
    TInterval shown_{40};
    int gathered_ = 0;
    std::string line_;
};

} // namespace

void AbortDownload() { downloadAbortFlag = true; }

bool DownloadAborted() { return downloadAbortFlag; }

void ClearDownloadAbort() { downloadAbortFlag = false; }

FARPROC WinINetFunction(const char* name)
{
    if (winINet.released)
        return nullptr;
    if (!winINet.library.Valid())
        winINet.library = LibraryHandle(LoadSystemLibrary("WinINet.dll"));
    if (!winINet.library.Valid())
        return nullptr;
    const auto known = winINet.functions.find(name);
    if (known != winINet.functions.end())
        return known->second;
    const FARPROC address = GetProcAddress(winINet.library.Get(), name);
    winINet.functions.emplace(name, address);
    return address;
}

void ReleaseWinINet()
{
    winINet.functions.clear();
    winINet.library.Reset();
    winINet.released = true;
}

bool InternetConnected(std::string& errorText)
{
    errorText.clear();
    const auto connectedState = Bound<InternetGetConnectedStateFn>("InternetGetConnectedState");
    DWORD flags = 0;
    if (connectedState && connectedState(&flags, 0))
        return true;
    errorText = SystemErrorText();
    return false;
}

bool InternetConnected()
{
    std::string errorText;
    return InternetConnected(errorText);
}

std::int32_t HTTP_GetFileSize(const std::string& url)
{
    // A first request that is only opened and closed: some servers and proxies answer the first
    // request of a connection without the length.
    {
        const InternetHandle session = OpenSession(SizeQueryAgent);
        const InternetHandle priming = OpenAddress(session, url, 0);
    }
    std::int32_t size = -1;
    const InternetHandle session = OpenSession(SizeQueryAgent);
    if (!session.Valid())
        return size;
    const InternetHandle request = OpenAddress(session, url, 0);
    if (!request.Valid())
        return size;
    size = static_cast<std::int32_t>(ContentLength(request).value_or(static_cast<DWORD>(-1)));
    DebugWriteLine("HTTP_GetFileSize=" + std::to_string(size) + "  " + url);
    return size;
}

void HTTP_DownloadFile_Incremental(HWND owner, const std::string& url, const std::string& localFile,
                                   std::string& content, TProgBar* progress, std::string& errorText)
{
    TWinINetTransfer connection;
    TReadAheadTransfer transfer(connection, [] { return static_cast<std::uint32_t>(MillisecondClock()); });
    TWin32DownloadHost host(owner);
    std::optional<TProgBarProgress> shown;
    if (progress)
        shown.emplace(*progress);
    TDownloadProgress* const display = shown ? &*shown : nullptr;
    content.clear();
    if (localFile.empty()) {
        errorText = DownloadToMemory(transfer, host, url, content, display);
    } else {
        TWin32DownloadFiles files;
        errorText = DownloadToFile(transfer, host, files, url, localFile, display);
    }
    if (shown)
        shown->ShowGatheredSteps();
}
