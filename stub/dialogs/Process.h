// Finding, steering and stopping other programs. A program is named by the path of its program
// file (or its bare file name); its process is found in the system's process list, and its main
// window is picked among the process's top-level windows by TAnalizer's scoring. Paths are
// compared trimmed and without letter case. Nothing here reports errors: no match gives 0, no
// window or false.
#pragma once

#include "WinHandle.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>

// The top-level windows of one process and the score that picks its main window: a window that
// owns other windows of the process outranks every unowned one; then a title counts 2 and being
// visible 1. A window scored 0 is never the main window.
class TAnalizer {
public:
    static constexpr int MaxWindows = 2001;

    explicit TAnalizer(DWORD processId);
    void CollectWindows();
    void ScoreWindows();
    HWND MainWindow() const;

private:
    static BOOL CALLBACK RecordWindow(HWND window, LPARAM self);
    static HWND RootOwner(HWND window);

    HWND Windows[MaxWindows];
    std::uint16_t Scores[MaxWindows];
    int Count;
    DWORD ProcessId;
};

// With several matches, the one the system lists last. pathOnly skips the bare-name comparison.
DWORD FindProcess(const std::string& path, bool pathOnly);
bool IsProgramRunning(const std::string& path);
// Returns when no process matches the path or timeoutMs has passed (0: no limit), dispatching
// window messages meanwhile.
void WaitProgramEnd(const std::string& path, std::uint32_t timeoutMs);
HWND FindMainWindow(const std::string& path, bool pathOnly);
bool PostToMainWindow(const std::string& path, bool pathOnly, UINT message, WPARAM wParam, LPARAM lParam);
bool CloseProgram(const std::string& path, bool pathOnly);
bool QuitProgram(const std::string& path, bool pathOnly);
bool TerminateProgram(const std::string& path, bool pathOnly);
// Dispatches messages until no window of the class and title exists (a null text matches any).
void WaitWhileWindowExists(const char* className, const char* title);

// Starts the command line with the window state show, without inherited handles; quote the
// program path, so that a path with blanks can never be taken for a shorter one. A program whose
// manifest asks for administrator rights cannot be started so by a process without them: it is
// started again, with the same parameters and current folder, through the shell with the verb
// "runas", which asks the user's consent first. The process's handle, owned; not Valid when the
// program could not be started (or the user declined), the system's last error then being that
// of the failed start. A debug and run-log line says which way it went.
WinHandle StartProcess(const std::string& commandLine, int show);
// The system calls the starter makes. Every program runs with full rights under Wine, so a start
// that needs the user's consent never happens there; tests give calls of their own instead.
struct TProcessStartCalls {
    decltype(&CreateProcessA) createProcess;
    decltype(&ShellExecuteExA) shellExecuteEx;
};
// For tests: the calls StartProcess makes from now on; null: the system's own.
void UseProcessStartCalls(const TProcessStartCalls* calls);
// Returns when the process has ended, dispatching window messages meanwhile.
void WaitForProcess(HANDLE process);

// For tests: the process list of the Windows 9x family (ToolHelp snapshot) on an NT system.
void UseToolHelpProcessList(bool on);
