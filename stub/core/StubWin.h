// The status window of packstub: a small top-level window with a status line, a main progress
// bar and an activity bar (StatusWindow), created hidden. It carries the process's message loop
// and serves the role the process runs in: its one-second timer starts the role's work, it hands
// the role the agent messages, and its first close request cancels a running download.
#pragma once

#include <windows.h>

#include <string>

// What the status window asks of the role it serves (setup stub or X_ update agent).
class TStubRole {
public:
    virtual ~TStubRole() = default;
    // Each timer message; the first comes a second after the window was made.
    virtual void Tick(HWND window) = 0;
    // A close request: true lets the window close. The window's close rule unless a role has
    // its own.
    virtual bool CloseRequested();
    // The window is being destroyed: the role lets go of what the run made.
    virtual void Destroyed() = 0;
    // wm_ShutDown, wm_LocalMsg and wm_AgentMsg.
    virtual LRESULT AgentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The message loop has ended.
    virtual void MessageLoopEnded() = 0;
    // The process's exit code once the window has gone.
    virtual int ExitCode() const = 0;
};

// Registers the class windowClass, creates the window, runs the message loop until it ends,
// cleans up. In the module's namespace: the compiler reserves the global name for the system's
// entry point.
namespace StubWin {
void WinMain(TStubRole& role, const std::string& windowClass);
}

// The close rule: the first request sets the download abort flag and keeps the window, a later
// one lets it close.
bool CloseMainWindow();
// Ends the run: abort flag set, the role told, quit message posted.
void DestroyMainWindow();
