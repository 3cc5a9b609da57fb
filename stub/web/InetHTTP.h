// The web transfer on WinINet: the connection check, the size of a remote file and the download
// of one address into a file or into memory, over the portable download loop. WinINet.dll is
// looked up by name at first use, from the system folder only, and released when the main
// window's message loop has ended; no transfer starts after that. The process-wide abort flag
// lets the status window stop a running download.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class TProgBar;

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

// Whether the system reports a connection; when not, errorText is the system's text for the
// last error, otherwise empty.
bool InternetConnected(std::string& errorText);
bool InternetConnected();

// The length the server announces for url (used as given), -1 when the address cannot be
// opened or no length is announced.
std::int32_t HTTP_GetFileSize(const std::string& url);

// Into localFile (non-empty) or into content (localFile empty); errorText empty on success.
// progress may be null; owner may be null (no window shown).
void HTTP_DownloadFile_Incremental(HWND owner, const std::string& url, const std::string& localFile,
                                   std::string& content, TProgBar* progress, std::string& errorText);
