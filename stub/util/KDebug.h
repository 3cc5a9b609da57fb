// The program's diagnostics: the debug output, forwarded in pieces of at most 128 bytes to a
// ".KDebug." viewer window when one runs (and dropped otherwise), and the relay of status codes
// to a partner window. The run log is RunLog's.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The program's text output: Write keeps text until the buffer is full or the line ends.
void DebugWrite(std::string_view text);
void DebugWriteLine(std::string_view text);
// A debug output line that begins with the decimal process id and a blank.
void DebugPidLine(std::string_view text);

// The window registered with the agent and the message it wants; nothing is posted while
// either is 0.
struct TPartner {
    HWND window = nullptr;
    UINT message = 0;
};
void PostToPartner(const TPartner& partner, WPARAM code, LPARAM value);
