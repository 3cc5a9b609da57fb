// Test fixture: a sample product for the update agent to stop, update and restart. A visible
// window "Sample Product" (class "SampleProduct", the only top-level window of its process, so
// the process control picks it as the main window) shows "Sample Product - version N", N being
// the first line of version.txt beside the program ("?" without the file). It appends one line
// per event to product.log beside the program:
//
//   started pid=P version=N
//   close WPARAM LPARAM      a close request; the program then ends with exit code 0
//   quit WPARAM              its message loop got the quit message; it ends with that code
//
// A terminated process writes nothing more, so the missing end line is its record.
//
//   sampleproduct.exe
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const char ClassName[] = "SampleProduct";
const char Title[] = "Sample Product";

std::string folder;
bool closeRequested = false;

std::string ProgramFolder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string program(path, length);
    return program.substr(0, program.find_last_of('\\') + 1);
}

void AppendLog(const std::string& line)
{
    if (FILE* f = std::fopen((folder + "product.log").c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

std::string Version()
{
    std::ifstream file(folder + "version.txt");
    std::string line;
    if (!file || !std::getline(file, line))
        return "?";
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

LRESULT CALLBACK ProductProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        AppendLog("close " + std::to_string(wParam) + " " + std::to_string(lParam));
        closeRequested = true;
        DestroyWindow(window);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeMainWindow(const std::string& version)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = ProductProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = ClassName;
    RegisterClassA(&wc);
    const HWND window = CreateWindowExA(0, ClassName, Title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 120, 320, 120,
                                        nullptr, nullptr, wc.hInstance, nullptr);
    const std::string text = std::string(Title) + " - version " + version;
    CreateWindowExA(0, "STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, 16, 24, 280, 20, window, nullptr,
                    wc.hInstance, nullptr);
    return window;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    folder = ProgramFolder();
    const std::string version = Version();
    if (!MakeMainWindow(version))
        return 1;
    AppendLog("started pid=" + std::to_string(GetCurrentProcessId()) + " version=" + version);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (closeRequested)
        return 0;
    AppendLog("quit " + std::to_string(msg.wParam));
    return static_cast<int>(msg.wParam);
}
