// Test fixture: a program that talks to an update agent as another program of the session would.
//
//   agentpeer.exe listen OUTFILE
//       a hidden window (class "AgentPeer") that appends "hwnd=N" and "ready" to OUTFILE, then one
//       line "MESSAGE WPARAM LPARAM" (decimal, lParam signed) for every message it receives with
//       a number from WM_APP (32768) to 49151; a close request ends it.
//   agentpeer.exe send CLASS MESSAGE WPARAM LPARAM
//       sends the message to the top-level window of class CLASS and prints the result's low
//       32 bits as a signed number; exit code 1 when there is no such window or it did not answer
//       within 5 s.
//   agentpeer.exe post CLASS MESSAGE WPARAM LPARAM
//       posts it; exit code 1 when there is no such window.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string outFile;

void Append(const std::string& text)
{
    if (FILE* f = std::fopen(outFile.c_str(), "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_APP && message <= 0xBFFF) {
        Append(std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam) + "\n");
        return 0;
    }
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int Listen()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = PeerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "AgentPeer";
    RegisterClassA(&wc);
    const HWND window = CreateWindowExA(0, "AgentPeer", "Agent peer", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                        wc.hInstance, nullptr);
    if (!window)
        return 1;
    Append("hwnd=" + std::to_string(reinterpret_cast<std::uintptr_t>(window)) + "\nready\n");
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}

int Deliver(bool send, const char* className, const char* message, const char* wParam, const char* lParam)
{
    const HWND window = FindWindowA(className, nullptr);
    if (!window)
        return 1;
    const auto number = static_cast<UINT>(std::strtoul(message, nullptr, 10));
    const auto word = static_cast<WPARAM>(std::strtoll(wParam, nullptr, 10));
    const auto value = static_cast<LPARAM>(std::strtoll(lParam, nullptr, 10));
    if (!send)
        return PostMessageA(window, number, word, value) ? 0 : 1;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, number, word, value, SMTO_NORMAL, 5000, &result))
        return 1;
    std::printf("%d\n", static_cast<std::int32_t>(static_cast<std::uint32_t>(result)));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "listen" && argc == 3) {
        outFile = argv[2];
        return Listen();
    }
    if ((command == "send" || command == "post") && argc == 6)
        return Deliver(command == "send", argv[2], argv[3], argv[4], argv[5]);
    std::fprintf(stderr, "usage: agentpeer listen OUTFILE | send|post CLASS MESSAGE WPARAM LPARAM\n");
    return 2;
}
