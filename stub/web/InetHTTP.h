// The web transfer's process-wide parts that the status window needs: the abort flag of a running
// download and the binding of WinINet.dll, which is looked up by name at first use and released
// when the main window's message loop has ended.
#pragma once

#include <windows.h>

// The abort flag of a running download: set, it asks the download to stop after its current
// block. The status window's close rule and the end of its message loop set it; a caller clears
// it right before it starts a download.
void AbortDownload();
bool DownloadAborted();
void ClearDownloadAbort();

// The function of WinINet.dll, the library taken from the system folder at the first lookup;
// null when the library or the function is missing, or once the binding has been released.
FARPROC WinINetFunction(const char* name);
void ReleaseWinINet();
