// A window of a class of its own for a Windows unit test, made in the test's thread so that its
// procedure runs whenever the test dispatches messages; it goes, with its class, with the fixture.
#pragma once

#include <windows.h>

#include <string>

class TestWindow {
public:
    enum Kind { MessageOnly, TopLevel };   // only a top-level window is found by its class

    TestWindow(const char* className, WNDPROC procedure, Kind kind = MessageOnly, const char* title = "",
               DWORD style = 0)
        : className_(className)
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = className;
        RegisterClassA(&wc);
        const HWND parent = kind == MessageOnly ? HWND_MESSAGE : nullptr;
        window_ = CreateWindowExA(0, className, title, style, 0, 0, 10, 10, parent, nullptr, wc.hInstance, nullptr);
    }
    ~TestWindow()
    {
        if (IsWindow(window_))
            DestroyWindow(window_);
        UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Get() const { return window_; }

private:
    std::string className_;
    HWND window_ = nullptr;
};
