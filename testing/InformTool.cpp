// Test fixture: the inform run of the update agent with its fetch replaced by a local file. It
// reports, as JSON lines on standard output, the agent's status and notifications, the fetch it
// was asked for, the inform window as it looks each time its client size changes ("layout"), and
// the run's answer ("result"). The window is driven from outside, through the GUI probe.
//
//   informtool.exe [--inform FILE [--token TOKEN]] [--resize W H] ORIGINAL INFO
//
// ORIGINAL and INFO are the two settings files. With --inform the fetch copies FILE into the
// tool's folder under the name asked for and passes; without it the fetch fails. With --token it
// passes only when the document's token is TOKEN, as the agent's own check would. --resize sizes
// the window to W x H once its first layout has been reported. The run log is on. Exit code 0
// when the run informed the user, 1 when not, 2 for a usage error.
#include "AutoInform.h"
#include "Files.h"
#include "PackageTokens.h"
#include "RunLog.h"
#include "StubGlob.h"
#include "StubInformDlg.h"
#include "UtilsWin.h"

#include "FixtureJson.h"

#include <windows.h>
#include <richedit.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string Number(long long n) { return std::to_string(n); }

void Print(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The settings files as the inform run reads them.
class TFileSettings : public TAgentSettings {
public:
    TFileSettings(const std::string& original, const std::string& info) : files_(original, info) {}

    std::string Read(const TTextKey& key) const override { return files_.Read(key); }
    std::int64_t Read(const TIntKey& key) const override { return files_.Read(key); }
    std::int32_t Read(const TInt32Key& key) const override { return files_.Read(key); }
    bool Read(const TSwitchKey& key) const override { return files_.Read(key); }
    bool Write(const TIntKey& key, std::int64_t value) const override { return files_.Write(key, value); }
    bool Write(const TInt32Key& key, std::int32_t value) const override { return files_.Write(key, value); }
    bool Write(const TTimeKey& key, std::int64_t seconds) const override { return files_.Write(key, seconds); }
    std::string MessageText(std::string_view name) const override { return files_.MessageText(name); }

private:
    TSettings files_;
};

class TToolHost : public TWinInformHost {
public:
    TToolHost(const TFileSettings& settings, std::string informFile, std::optional<std::string> token)
        : TWinInformHost(nullptr), settings_(settings), informFile_(std::move(informFile)), token_(std::move(token))
    {
    }

    const TAgentSettings& Settings() const override { return settings_; }
    void SetAgentStatus(std::int32_t status) override { Print("{\"status\":" + Number(status) + "}"); }
    void Notify(std::int32_t code, std::int64_t value) override
    {
        Print("{\"notify\":[" + Number(code) + "," + Number(value) + "]}");
    }
    bool FetchInformFile(const std::string& location, const std::string& fileName) override
    {
        Print("{\"fetch\":[" + Json(location) + "," + Json(fileName) + "]}");
        if (informFile_.empty())
            return false;
        const std::string path = ProgramFolder(true) + fileName;
        if (!CopyFileA(informFile_.c_str(), path.c_str(), FALSE))
            return false;
        return !token_ || SplitInformDocument(ReadFileBytes(path, 0, 0)).token == *token_;
    }

private:
    const TFileSettings& settings_;
    std::string informFile_;
    std::optional<std::string> token_;
};

struct TReporter {
    SIZE resizeTo{0, 0};
    bool resized = false;
    SIZE lastClient{-1, -1};
};
TReporter reporter;

std::string RectJson(const RECT& r)
{
    return "[" + Number(r.left) + "," + Number(r.top) + "," + Number(r.right) + "," + Number(r.bottom) + "]";
}

std::string WindowClass(HWND window)
{
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    return cls;
}

// A child's rectangle in its parent's client coordinates.
RECT ClientRectOf(HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The rich text control answers no font request: its default character format tells the face.
std::string RichTextFontJson(HWND control)
{
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    SendMessageA(control, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    return "{\"face\":" + Json(format.szFaceName) + ",\"charSet\":" + Number(format.bCharSet) + "}";
}

std::string FontJson(HWND control)
{
    if (WindowClass(control) == "RICHEDIT")
        return RichTextFontJson(control);
    const auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    LOGFONTA logFont{};
    if (!font || !GetObjectA(font, sizeof logFont, &logFont))
        return "null";
    return "{\"face\":" + Json(logFont.lfFaceName) + ",\"height\":" + Number(logFont.lfHeight) +
           ",\"charSet\":" + Number(logFont.lfCharSet) + ",\"family\":" + Number(logFont.lfPitchAndFamily & 0xF0) + "}";
}

BOOL CALLBACK CollectChild(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::string ChildrenJson(HWND window)
{
    std::vector<HWND> children;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    std::string out = "[";
    for (const HWND child : children) {
        out += std::string(out.size() > 1 ? "," : "") + "{\"class\":" + Json(WindowClass(child)) + ",\"text\":" + Json(WindowText(child)) +
               ",\"rect\":" + RectJson(ClientRectOf(child)) +
               ",\"style\":" + Number(GetWindowLongA(child, GWL_STYLE)) + ",\"font\":" + FontJson(child) +
               ",\"focused\":" + (GetFocus() == child ? "true" : "false") + "}";
    }
    return out + "]";
}

// The colours painted at the left edge, where no control covers the client area.
std::string PixelsJson(HWND window, const RECT& client)
{
    UpdateWindow(window);
    const WindowDC dc(window);
    const auto at = [&](int y) { return Number(GetPixel(dc.Get(), 1, y)); };
    return "{\"middle\":" + at(client.bottom / 2) + ",\"separator\":" + at(client.bottom - 43) +
           ",\"footer\":" + at(client.bottom - 40) + ",\"bottom\":" + at(client.bottom - 1) +
           ",\"window\":" + Number(GetSysColor(COLOR_WINDOW)) + ",\"shadow\":" + Number(GetSysColor(COLOR_3DDKSHADOW)) +
           ",\"face\":" + Number(GetSysColor(COLOR_BTNFACE)) + "}";
}

void ReportLayout(HWND window, const RECT& client)
{
    RECT frame;
    GetWindowRect(window, &frame);
    Print("{\"layout\":{\"title\":" + Json(WindowText(window)) + ",\"rect\":" + RectJson(frame) +
          ",\"client\":[" + Number(client.right) + "," + Number(client.bottom) + "],\"screen\":[" +
          Number(GetSystemMetrics(SM_CXSCREEN)) + "," + Number(GetSystemMetrics(SM_CYSCREEN)) +
          "],\"style\":" + Number(GetWindowLongA(window, GWL_STYLE)) +
          ",\"exstyle\":" + Number(GetWindowLongA(window, GWL_EXSTYLE)) + ",\"children\":" + ChildrenJson(window) +
          ",\"pixels\":" + PixelsJson(window, client) + "}}");
}

void CALLBACK ReportTick(HWND, UINT, UINT_PTR, DWORD)
{
    const HWND window = FindWindowA("KRichEditBox", nullptr);
    if (!window || !IsWindowVisible(window))
        return;
    RECT client;
    GetClientRect(window, &client);
    if (client.right != reporter.lastClient.cx || client.bottom != reporter.lastClient.cy) {
        reporter.lastClient = {client.right, client.bottom};
        ReportLayout(window, client);
    } else if (reporter.resizeTo.cx > 0 && !reporter.resized) {
        reporter.resized = true;
        SetWindowPos(window, nullptr, 0, 0, reporter.resizeTo.cx, reporter.resizeTo.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
}

bool ClassRegistered()
{
    WNDCLASSA wc;
    return GetClassInfoA(GetModuleHandleA(nullptr), "KRichEditBox", &wc) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string informFile;
    std::optional<std::string> token;
    while (args.size() > 2 && args[0].starts_with("--")) {
        if (args[0] == "--inform") {
            informFile = args[1];
            args.erase(args.begin(), args.begin() + 2);
        } else if (args[0] == "--token") {
            token = args[1];
            args.erase(args.begin(), args.begin() + 2);
        } else if (args[0] == "--resize" && args.size() > 3) {
            reporter.resizeTo = {std::atoi(args[1].c_str()), std::atoi(args[2].c_str())};
            args.erase(args.begin(), args.begin() + 3);
        } else {
            break;
        }
    }
    if (args.size() != 2) {
        std::fputs("usage: informtool.exe [--inform FILE [--token TOKEN]] [--resize W H] ORIGINAL INFO\n", stderr);
        return 2;
    }
    SetRunLogEnabled(true);
    const TFileSettings settings(args[0], args[1]);
    TToolHost host(settings, informFile, token);
    SetTimer(nullptr, 0, 100, ReportTick);
    const bool informed = PerformAutoInform(host);
    Print(std::string("{\"result\":") + (informed ? "true" : "false") +
          ",\"classRegistered\":" + (ClassRegistered() ? "true" : "false") + "}");
    return informed ? 0 : 1;
}
