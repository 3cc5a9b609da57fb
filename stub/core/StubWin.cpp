#include "StubWin.h"

#include "AgentCommands.h"
#include "FileInfo.h"
#include "InetHTTP.h"
#include "KDebug.h"
#include "KMsgBox.h"
#include "RunLog.h"
#include "StatusWindow.h"
#include "StubParams.h"
#include "UtilsWin.h"

#include <commctrl.h>

namespace {

const int MainWidth = 492;
const int MainHeight = 110;
const UINT_PTR StartTimer = 1;

struct MainWindowState {
    TStubRole* role = nullptr;
    bool destroyed = false;
};

MainWindowState mainWindow;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

HICON MainIcon() { return LoadIconA(Instance(), "MainIcon"); }

void PaintMainWindow(HWND window)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    DrawIcon(dc, 18, 20, MainIcon());
    EndPaint(window, &paint);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        CreateStatusControls(window, OwnInfo().Charset());
        SetTimer(window, StartTimer, 1000, nullptr);
        break;
    case WM_PAINT:
        PaintMainWindow(window);
        break;
    case WM_TIMER:
        mainWindow.role->Tick(window);
        break;
    case WM_CLOSE:
        if (!mainWindow.role->CloseRequested())
            return 0;
        break;
    case WM_DESTROY:
        DebugWriteLine("- wm_Destroy -");
        DestroyMainWindow();
        break;
    case WM_QUIT:
        DebugWriteLine("- wm_Quit -");
        DestroyMainWindow();
        break;
    case wm_ShutDown:
    case wm_LocalMsg:
        mainWindow.role->AgentMessage(window, message, wParam, lParam);
        break;
    case wm_AgentMsg:
        return mainWindow.role->AgentMessage(window, message, wParam, lParam);
    default:
        if (AnswersQueryCancelAutoPlay() && message == QueryCancelAutoPlayId())
            return 1;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The progress bar class lives in the common controls library, taken from the system folder.
void InitCommonControlsFromSystem()
{
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto init = FunctionAs<InitFn>(LoadFunction("comctl32.dll", "InitCommonControlsEx"));
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    if (init)
        init(&classes);
}

bool RegisterMainClass(const std::string& windowClass)
{
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = Instance();
    wc.hIcon = MainIcon();
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    wc.lpszClassName = windowClass.c_str();
    return RegisterClassA(&wc) != 0;
}

void CreateMainWindow(const std::string& windowClass)
{
    const std::string caption = TGFileInfo(ProgramFilePath(false)).Text("s0");
    const POINT at = CenterInWorkArea(MainWidth, MainHeight);
    CreateWindowExA(0, windowClass.c_str(), caption.c_str(), WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, at.x, at.y,
                    MainWidth, MainHeight, nullptr, nullptr, Instance(), nullptr);
}

void RunMessageLoop()
{
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (mainWindow.destroyed)
            break;
    }
}

} // namespace

bool TStubRole::CloseRequested() { return CloseMainWindow(); }

void StubWin::WinMain(TStubRole& role, const std::string& windowClass)
{
    mainWindow = MainWindowState{&role, false};
    InitCommonControlsFromSystem();
    if (RegisterMainClass(windowClass))
        CreateMainWindow(windowClass);
    MsgBoxSetFont(OwnInfo().FontName(), OwnInfo().FontSize(), OwnInfo().Charset());
    ShowMainWindow(false);
    if (MainWindow())
        RunMessageLoop();
    KillTimer(MainWindow(), StartTimer);
    AbortDownload();
    ReleaseWinINet();
    role.MessageLoopEnded();
    if (MainWindow() && !mainWindow.destroyed)
        DestroyWindow(MainWindow());
    ReleaseStatusControls();
    UnregisterClassA(windowClass.c_str(), Instance());
    mainWindow.role = nullptr;
}

bool CloseMainWindow()
{
    WriteRunLog(".. CloseMainWindow() - Start");
    const bool allow = DownloadAborted();
    AbortDownload();
    WriteRunLog(".. CloseMainWindow() - End");
    return allow;
}

void DestroyMainWindow()
{
    WriteRunLog(".. DestroyMainWindow() - Start");
    AbortDownload();
    mainWindow.role->Destroyed();
    PostQuitMessage(0);
    mainWindow.destroyed = true;
    WriteRunLog(".. DestroyMainWindow() - End");
}
