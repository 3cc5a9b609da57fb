#include "InetHTTP.h"

#include "UtilsWin.h"
#include "WinHandle.h"

namespace {

bool downloadAbortFlag = false;

struct Binding {
    LibraryHandle library;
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
    if (!winINet.library.Valid())
        winINet.library = LibraryHandle(LoadSystemLibrary("WinINet.dll"));
    return winINet.library.Valid() ? GetProcAddress(winINet.library.Get(), name) : nullptr;
}

void ReleaseWinINet()
{
    winINet.library.Reset();
    winINet.released = true;
}
