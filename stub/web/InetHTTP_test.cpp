#include <winsock2.h>

#include "InetHTTP.h"

#include "Files.h"
#include "KProgBar.h"
#include "Utils.h"
#include "UtilsWin.h"

#include <gtest/gtest.h>
#include <wininet.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A server on 127.0.0.1 that answers each connection with the next scripted response, as given,
// and then closes it; it records the request heads it read.
class ScriptedServer {
public:
    explicit ScriptedServer(std::vector<std::string> responses) : responses_(std::move(responses))
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 8);
        int length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedServer()
    {
        closesocket(listener_);
        thread_.join();
        WSACleanup();
    }

    std::string Address(const std::string& path) const { return "127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> Requests()
    {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Serve()
    {
        for (const std::string& response : responses_) {
            const SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET)
                return;
            RecordRequest(client);
            // A client that reads only the head may keep its end open: the send must not wait
            // for it for ever, or the next request is never accepted.
            const DWORD sendTimeoutMs = 5000;
            setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendTimeoutMs),
                       sizeof sendTimeoutMs);
            send(client, response.data(), static_cast<int>(response.size()), 0);
            shutdown(client, SD_SEND);
            closesocket(client);
        }
    }
    void RecordRequest(SOCKET client)
    {
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const int n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            head.append(buffer, n);
        }
        const std::lock_guard lock(mutex_);
        requests_.push_back(head);
    }

    std::vector<std::string> responses_;
    SOCKET listener_ = INVALID_SOCKET;
    unsigned short port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

std::string Response(const std::string& body, bool withLength = true, const std::string& status = "200 OK")
{
    std::string head = "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n";
    if (withLength)
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return head + "\r\n" + body;
}

std::string Body(std::size_t size)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>(i * 13 + i / 97);
    return body;
}

std::string ScratchFolder()
{
    const std::string folder = TempFolder(true) + "inethttp_test\\";
    DeleteFolderTree(folder, true);
    CreateFolderPath(folder);
    return folder;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const FindHandle search(FindFirstFileA((folder + "*").c_str(), &found));
    if (!search.Valid())
        return names;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    while (FindNextFileA(search.Get(), &found));
    return names;
}

struct ProgressEvents {
    static inline std::vector<std::pair<int, int>> events; // (event, maximum)
    static inline int steps = 0;
    static void Observe(int event, int, int maximum, int, int step, const std::string&)
    {
        events.emplace_back(event, maximum);
        if (event == 1)
            steps += std::max(step, 1);
    }
};

std::string ModulePath(HMODULE module)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, sizeof path);
    return path;
}

// Whether the system's HTTP client kept a copy of the address's body in its cache.
bool InTheSystemsCache(const std::string& url)
{
    using GetUrlCacheEntryInfoFn = BOOL(WINAPI*)(LPCSTR, LPINTERNET_CACHE_ENTRY_INFOA, LPDWORD);
    const auto entryInfo = FunctionAs<GetUrlCacheEntryInfoFn>(WinINetFunction("GetUrlCacheEntryInfoA"));
    DWORD size = 0;
    return entryInfo(url.c_str(), nullptr, &size) || GetLastError() != ERROR_FILE_NOT_FOUND;
}

TEST(InetHTTP, DownloadIntoAFile)
{
    const std::string body = Body(20000);
    ScriptedServer server({Response(body)});
    const std::string folder = ScratchFolder();
    const std::string local = folder + "Setup.exe";
    WriteFileBytes(local + ".55", "partial of an earlier attempt", 0, false);
    ProgressEvents::events.clear();
    ProgressEvents::steps = 0;
    TProgBar bar(ProgressEvents::Observe);
    std::string content = "earlier", error = "earlier";
    ClearDownloadAbort();
    // Without a scheme: "http://" is put in front.
    HTTP_DownloadFile_Incremental(nullptr, server.Address("/dl/Setup.exe"), local, content, &bar, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(content, "");
    EXPECT_EQ(ReadFileBytes(local, 0, 0), body);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Setup.exe"});
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(StartsWith("GET /dl/Setup.exe HTTP/1.1\r\n", requests[0], false)) << requests[0];
    EXPECT_NE(requests[0].find("User-Agent: HTTP_Connect_3\r\n"), std::string::npos) << requests[0];
    EXPECT_FALSE(InTheSystemsCache("http://" + server.Address("/dl/Setup.exe")));
    // Blocks of 2,000 bytes: a start with ten blocks and one more, then a step per block, the
    // steps of blocks that arrive together shown in one event; all of them by the end.
    ASSERT_GE(ProgressEvents::events.size(), 2u);
    EXPECT_EQ(ProgressEvents::events.front(), std::make_pair(0, 11));
    EXPECT_EQ(ProgressEvents::events.back(), std::make_pair(1, 0));
    EXPECT_EQ(ProgressEvents::steps, 10);
}

TEST(InetHTTP, DownloadIntoMemory)
{
    const std::string body = Body(70000);
    ScriptedServer server({Response(body, false)});
    std::string content, error = "earlier";
    ClearDownloadAbort();
    HTTP_DownloadFile_Incremental(nullptr, "HTTP://" + server.Address("/INFO.txt"), "", content, nullptr, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(content, body);
}

// What stays on disk when the download does not complete.
TEST(InetHTTP, IncompleteDownloads)
{
    const std::string body = Body(5000);
    const struct {
        const char* name;
        std::string response;
        bool abort;
        std::string error; // the text, "Setup.exe" in place of the address
        std::string temporarySuffix;
        std::string kept;
    } cases[] = {
        {"no length", Response(body, false), false, "", ".4294967295", body},
        {"dropped after 1,000 of 5,000 bytes", Response(body).substr(0, Response(body).size() - 4000), false, "",
         ".5000", body.substr(0, 1000)},
        {"aborted before the first block", Response(body), true, "Download Aborted", ".5000", body.substr(0, 500)},
        {"length 0", Response(""), false, "Setup.exe --- File Not Found !", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server({c.response});
        const std::string folder = ScratchFolder();
        const std::string local = folder + "Setup.exe";
        std::string content, error;
        ClearDownloadAbort();
        if (c.abort)
            AbortDownload();
        const std::string url = server.Address("/Setup.exe");
        HTTP_DownloadFile_Incremental(nullptr, url, local, content, nullptr, error);
        ClearDownloadAbort();
        EXPECT_EQ(ReplaceText(error, url, "Setup.exe"), c.error);
        EXPECT_FALSE(FileExists(local));
        if (c.temporarySuffix.empty()) {
            EXPECT_TRUE(FilesIn(folder).empty());
        } else {
            EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Setup.exe" + c.temporarySuffix});
            EXPECT_EQ(ReadFileBytes(local + c.temporarySuffix, 0, 0), c.kept);
        }
    }
}

TEST(InetHTTP, AnAddressThatCannotBeOpened)
{
    std::string url;
    {
        ScriptedServer closed({});
        url = closed.Address("/Setup.exe");
    }
    std::string content, error;
    ClearDownloadAbort();
    HTTP_DownloadFile_Incremental(nullptr, url, ScratchFolder() + "Setup.exe", content, nullptr, error);
    EXPECT_EQ(error, "Unable to open Internet Connection: " + url);
    EXPECT_EQ(HTTP_GetFileSize("http://" + url), -1);
}

TEST(InetHTTP, FileSizeAfterAPrimingRequest)
{
    const struct {
        std::string response;
        std::int32_t size;
    } cases[] = {
        {Response(Body(1572864)), 1572864},
        {Response("abc", false), -1},
    };
    for (const auto& c : cases) {
        ScriptedServer server({c.response, c.response});
        EXPECT_EQ(HTTP_GetFileSize("http://" + server.Address("/Setup.exe")), c.size);
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u);
        for (const std::string& request : requests)
            EXPECT_NE(request.find("User-Agent: HTTP_Connect_2\r\n"), std::string::npos) << request;
    }
}

TEST(InetHTTP, ConnectionCheckGivesATextOnlyWhenFalse)
{
    std::string error = "earlier";
    const bool connected = InternetConnected(error);
    EXPECT_EQ(connected, error.empty()) << error;
    EXPECT_EQ(InternetConnected(), connected);
}

// Last: the release ends the binding for the rest of the process.
TEST(WinINetBinding, ComesFromTheSystemFolderAndEndsWithTheRelease)
{
    ASSERT_NE(WinINetFunction("InternetOpenA"), nullptr);
    EXPECT_EQ(WinINetFunction("NoSuchFunction"), nullptr);
    HMODULE module = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCSTR>(WinINetFunction("InternetReadFile")), &module));
    EXPECT_TRUE(StartsWith(SystemFolder(true), ModulePath(module), true)) << ModulePath(module);
    ReleaseWinINet();
    EXPECT_EQ(WinINetFunction("InternetOpenA"), nullptr);
    std::string content, error;
    HTTP_DownloadFile_Incremental(nullptr, "127.0.0.1:9/Setup.exe", "", content, nullptr, error);
    EXPECT_EQ(error, "Unable to initialize \"WinINet.dll\"");
    EXPECT_EQ(HTTP_GetFileSize("http://127.0.0.1:9/Setup.exe"), -1);
}

} // namespace
