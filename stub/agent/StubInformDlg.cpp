#include "StubInformDlg.h"

#include "DialogWindow.h"
#include "Files.h"
#include "InformLayout.h"
#include "KDebug.h"
#include "RunLog.h"
#include "UtilsWin.h"
#include "WinHandle.h"

#include <richedit.h>

namespace {

constexpr const char* InformClass = "KRichEditBox";
constexpr int ButtonId = 1;

// The window being shown: what its procedure needs.
struct TInformWindow {
    std::string link;
    HWND window = nullptr;
    HWND text = nullptr;
    HWND button = nullptr;
    bool closed = true;
    bool quitSeen = false;
    WPARAM quitCode = 0;
};
TInformWindow inform;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

void PlaceControls()
{
    RECT client;
    GetClientRect(inform.window, &client);
    const TInformLayout layout = InformLayoutOf(client.right, client.bottom, !inform.link.empty());
    MoveWindow(inform.text, layout.text.x, layout.text.y, layout.text.width, layout.text.height, TRUE);
    if (inform.button)
        MoveWindow(inform.button, layout.button.x, layout.button.y, layout.button.width, layout.button.height, TRUE);
}

void FillRect(HDC dc, const TInformRect& r, int colourIndex)
{
    const RECT rect{r.x, r.y, r.x + r.width, r.y + r.height};
    ::FillRect(dc, &rect, GetSysColorBrush(colourIndex));
}

void Paint(HWND window)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    const TInformLayout layout = InformLayoutOf(client.right, client.bottom, !inform.link.empty());
    FillRect(dc, {0, 0, client.right, client.bottom}, COLOR_WINDOW);
    if (!inform.link.empty()) {
        const HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
        const HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, layout.separator.x, layout.separator.y, nullptr);
        LineTo(dc, layout.separator.x + layout.separator.width, layout.separator.y);
        DeleteObject(SelectObject(dc, old));
        FillRect(dc, layout.footer, COLOR_BTNFACE);
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK InformProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        inform.closed = true;
        return 1;
    case WM_SIZE:
        PlaceControls();
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_COMMAND:
        if (inform.button && reinterpret_cast<HWND>(lParam) == inform.button) {
            ShellOpen(inform.link, "", SW_SHOWNORMAL);
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateInformWindow(HWND owner, const TInformWindowRequest& request)
{
    const TInformRect place =
        InformWindowRect(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), request.width, request.height);
    return CreateWindowExA(WS_EX_DLGMODALFRAME, InformClass, request.caption.c_str(),
                           WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, place.x, place.y, place.width,
                           place.height, owner, nullptr, Instance(), nullptr);
}

HWND CreateChild(const char* cls, const std::string& text, DWORD style, int id, HFONT font)
{
    const HWND child = CreateWindowExA(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, inform.window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return child;
}

// The document as received: no markup of the message box is applied.
void CreateTextControl(const std::string& document, HFONT font)
{
    inform.text = CreateChild("RICHEDIT", "", WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_WANTRETURN, 0, font);
    SendMessageA(inform.text, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_WINDOW)));
    SetWindowTextA(inform.text, document.c_str());
}

void CreateButton(const std::string& text, HFONT font)
{
    inform.button = CreateChild("Button", text, BS_PUSHBUTTON, ButtonId, font);
    SetFocus(inform.button);
    SetActiveWindow(inform.button);
    SendMessageA(inform.button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// A quit request ends the window too, and is put back for the caller's loop.
void RunUntilClosed()
{
    MSG msg;
    while (!inform.closed) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            inform.quitSeen = true;
            inform.quitCode = msg.wParam;
            DestroyWindow(inform.window);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

bool ShowInformWindow(HWND owner, const TInformWindowRequest& request)
{
    inform = TInformWindow{.link = request.link, .closed = false};
    const LibraryHandle richEdit(LoadSystemLibrary("RICHED32.DLL"));
    const FontHandle buttonFont(CreateSwissFont(-PointsToPixels(request.fontSize), request.fontName, request.charSet));
    const FontHandle textFont(CreateSwissFont(InformTextCellHeight, InformTextFace(request.fontName), request.charSet));
    RegisterDialogClass(InformClass, InformProc);
    inform.window = CreateInformWindow(owner, request);
    const bool shown = inform.window != nullptr;
    if (shown) {
        CreateTextControl(request.document, textFont.Get());
        if (!inform.link.empty())
            CreateButton(request.buttonText, buttonFont.Get());
        PlaceControls();
        RunUntilClosed();
    }
    UnregisterClassA(InformClass, Instance());
    if (inform.quitSeen)
        PostQuitMessage(static_cast<int>(inform.quitCode));
    inform = TInformWindow{};
    return shown;
}

// The texts carry their own leading blank.
void TWinInformHost::Debug(const std::string& text) { DebugWriteLine(std::to_string(CurrentProcessId()) + text); }

void TWinInformHost::RunLog(const std::string& text) { WriteRunLog(text); }

std::optional<std::string> TWinInformHost::ReadAgentFile(const std::string& fileName)
{
    const std::string path = ProgramFolder(true) + fileName;
    if (!FileExists(path))
        return std::nullopt;
    return ReadFileBytes(path, 0, 0);
}

void TWinInformHost::OpenLink(const std::string& link) { ShellOpen(link, "", SW_SHOWNORMAL); }

bool TWinInformHost::ShowInformWindow(const TInformWindowRequest& request) { return ::ShowInformWindow(owner_, request); }
