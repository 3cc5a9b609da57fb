#include "StatusWindow.h"

#include "UtilsWin.h"
#include "WinHandle.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

struct ControlRect {
    int x, y, width, height;
};

// Character sets 177 (Hebrew) and 178 (Arabic) read right to left.
bool RightToLeft(int charset) { return charset == 177 || charset == 178; }

ControlRect StatusLineRect(bool rightToLeft) { return {rightToLeft ? 122 : 70, 20, 340, 18}; }
const ControlRect MainBarRect{70, 38, 392, 13};
ControlRect ActivityBarRect(bool rightToLeft) { return {rightToLeft ? 70 : 416, 20, 46, 13}; }

struct StatusControls {
    HWND window = nullptr;
    HWND statusLine = nullptr;
    HWND mainBar = nullptr;
    HWND activityBar = nullptr;
    FontHandle statusFont;
    int activity = 0;
    int step = 1;
    bool answerAutoPlay = false;
};

StatusControls controls;

HWND CreateChild(const char* cls, DWORD style, const ControlRect& r)
{
    return CreateWindowExA(0, cls, "", style, r.x, r.y, r.width, r.height, controls.window, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// The line lets go of the old font before it is deleted.
void ReplaceStatusFont(FontHandle font)
{
    SendMessageA(controls.statusLine, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    controls.statusFont = std::move(font);
}

FontHandle CreateStatusFont(int height, int charset, const std::string& face)
{
    return FontHandle(CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, static_cast<BYTE>(charset),
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str()));
}

void SendToBar(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) { SendMessageA(bar, message, wParam, lParam); }

// A range above 16 bits needs the 32-bit form of the range message.
void SetMainBarRange(int second, int maximum)
{
    if (maximum >= 0 && maximum <= 0xFFFF)
        SendToBar(controls.mainBar, PBM_SETRANGE, static_cast<WPARAM>(second), MAKELPARAM(0, maximum));
    else
        SendToBar(controls.mainBar, PBM_SETRANGE32, 0, maximum);
}

void StartProgress(int second, int maximum, int position, int step)
{
    SetMainBarRange(second, maximum);
    SendToBar(controls.mainBar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    SendToBar(controls.mainBar, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
    controls.step = step;
    SendToBar(controls.activityBar, PBM_SETRANGE, 0, MAKELPARAM(0, 5));
    SendToBar(controls.activityBar, PBM_SETPOS, 0, 0);
    SendToBar(controls.activityBar, PBM_SETSTEP, 1, 0);
    controls.activity = 0;
}

// The activity bar runs through 0 to 5 and starts again.
void StepProgress(int count)
{
    SendToBar(controls.mainBar, PBM_DELTAPOS, static_cast<WPARAM>(count * controls.step), 0);
    controls.activity = (controls.activity + count) % 6;
    SendToBar(controls.activityBar, PBM_SETPOS, static_cast<WPARAM>(controls.activity), 0);
}

} // namespace

void CreateStatusControls(HWND window, int charset)
{
    controls.window = window;
    const bool rtl = RightToLeft(charset);
    controls.statusLine = CreateChild("Static", WS_CHILD | WS_VISIBLE, StatusLineRect(rtl));
    controls.mainBar = CreateChild(PROGRESS_CLASSA, WS_CHILD | WS_VISIBLE, MainBarRect);
    controls.activityBar = CreateChild(PROGRESS_CLASSA, WS_CHILD, ActivityBarRect(rtl));
    ReplaceStatusFont(CreateStatusFont(-11, 0, "Tahoma"));
}

void ReleaseStatusControls() { ReplaceStatusFont(FontHandle()); }

HWND MainWindow() { return controls.window; }

void ShowMainWindow(bool show) { ShowWindow(controls.window, show ? SW_SHOW : SW_HIDE); }

void ShowActivityBar(bool show) { ShowWindow(controls.activityBar, show ? SW_SHOW : SW_HIDE); }

void SetStatusText(const std::string& text, const std::string& fontName, int charset, int fontSize)
{
    const bool rtl = RightToLeft(charset);
    SetWindowLongA(controls.statusLine, GWL_EXSTYLE, rtl ? WS_EX_RTLREADING : 0);
    SetWindowLongA(controls.statusLine, GWL_STYLE, WS_CHILD | WS_VISIBLE | (rtl ? SS_RIGHT : 0));
    ReplaceStatusFont(CreateStatusFont(-MulDiv(fontSize, ScreenPixelsPerInch(), 72), charset, fontName));
    SetWindowTextA(controls.statusLine, text.c_str());
}

void ProgressCallback(int event, int second, int maximum, int position, int step, const std::string&)
{
    if (event == 0)
        StartProgress(second, maximum, position, step);
    else if (event == 1)
        StepProgress(std::max(step, 1));
}

TProgBar& DownloadProgress()
{
    static const std::unique_ptr<TProgBar> progress = std::make_unique<TProgBar>(ProgressCallback);
    return *progress;
}

void AnswerQueryCancelAutoPlay()
{
    RegisterQueryCancelAutoPlay(true);
    controls.answerAutoPlay = true;
}

bool AnswersQueryCancelAutoPlay() { return controls.answerAutoPlay; }
