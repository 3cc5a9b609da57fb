#include "InetHTTP.h"

#include "UtilsWin.h"

namespace {

bool downloadAbortFlag = false;

struct Binding {
    HMODULE library = nullptr;
    bool released = false;
};

Binding winINet;

} // namespace

void AbortDownload() { downloadAbortFlag = true; }

bool DownloadAborted() { return downloadAbortFlag; }

void ClearDownloadAbort() { downloadAbortFlag = false; }

FARPROC WinINetFunction(const char* name)
{
    if (winINet.released)
        return nullptr;
    if (!winINet.library)
        winINet.library = LoadSystemLibrary("WinINet.dll");
    return winINet.library ? GetProcAddress(winINet.library, name) : nullptr;
}

void ReleaseWinINet()
{
    if (winINet.library)
        FreeLibrary(winINet.library);
    winINet = Binding{nullptr, true};
}
