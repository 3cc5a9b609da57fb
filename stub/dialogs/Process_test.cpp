#include "Process.h"

#include "Platform.h"
#include "TestWindow.h"
#include "UtilsWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Top-level windows of the test's own process, destroyed at the end of each case.
class OwnWindows {
public:
    ~OwnWindows()
    {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
            DestroyWindow(*it);
    }
    HWND Make(const char* title, bool visible, HWND owner = nullptr)
    {
        const HWND w = CreateWindowExA(0, "STATIC", title, WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 20, 20, owner,
                                       nullptr, nullptr, nullptr);
        windows_.push_back(w);
        return w;
    }

private:
    std::vector<HWND> windows_;
};

HWND OwnMainWindow()
{
    TAnalizer analizer(GetCurrentProcessId());
    analizer.CollectWindows();
    analizer.ScoreWindows();
    return analizer.MainWindow();
}

TEST(MainWindowScoring, HiddenOwnerOutranksTheVisibleDialogItOwns)
{
    OwnWindows w;
    const HWND owner = w.Make("", false);
    w.Make("Dialog", true, owner);
    EXPECT_EQ(OwnMainWindow(), owner);
}

TEST(MainWindowScoring, OwnerOfAChainCollectsEveryOwnedWindow)
{
    OwnWindows w;
    const HWND visibleTitled = w.Make("Visible", true);
    const HWND root = w.Make("", false);
    const HWND middle = w.Make("Middle", true, root);
    w.Make("Leaf", true, middle);
    ASSERT_NE(visibleTitled, nullptr);
    EXPECT_EQ(OwnMainWindow(), root);
}

// The system may give the process windows of its own (an input-method window, hidden and
// titled), so these cases name the window that must win or the ones that must not.
TEST(MainWindowScoring, TitleCountsMoreThanVisibility)
{
    OwnWindows w;
    const HWND untitledVisible = w.Make("", true);
    const HWND titledVisible = w.Make("Visible", true);
    const HWND titledHidden = w.Make("Hidden", false);
    EXPECT_EQ(OwnMainWindow(), titledVisible);
    DestroyWindow(titledVisible);
    const HWND chosen = OwnMainWindow();
    EXPECT_NE(chosen, untitledVisible);
    EXPECT_EQ(WindowText(chosen).empty(), false);
    EXPECT_FALSE(IsWindowVisible(chosen));
    ASSERT_NE(titledHidden, nullptr);
}

TEST(MainWindowScoring, UntitledHiddenWindowIsNeverChosen)
{
    OwnWindows w;
    const HWND untitledHidden = w.Make("", false);
    ASSERT_NE(untitledHidden, nullptr);
    EXPECT_NE(OwnMainWindow(), untitledHidden);
}

TEST(Processes, FindsItselfByPathAndByName)
{
    const std::string self = ProgramFilePath(false);
    const DWORD found = FindProcess(self, true);
    ASSERT_NE(found, 0u);
    // Another copy of this program may run at the same time; the match must run this file.
    EXPECT_NE(FindProcess("  " + AnsiUpperCase(self) + " ", true), 0u);
    EXPECT_NE(FindProcess(ShortPathName(self), true), 0u);
    EXPECT_NE(FindProcess("stubdialogs_test.exe", false), 0u);
    EXPECT_EQ(FindProcess("stubdialogs_test.exe", true), 0u);
    EXPECT_EQ(FindProcess("", false), 0u);
    EXPECT_EQ(FindProcess("C:\\nowhere\\nothing.exe", false), 0u);
    EXPECT_TRUE(IsProgramRunning("\" " + self + " \""));
    EXPECT_FALSE(IsProgramRunning("\"C:\\nowhere\\nothing.exe\""));
}

// On an NT system the snapshot names each process by its bare file name, so there the path
// comparisons of this list meet only bare names.
TEST(Processes, ToolHelpListFindsByName)
{
    UseToolHelpProcessList(true);
    const DWORD byName = FindProcess("STUBDIALOGS_TEST.EXE", false);
    const DWORD otherFolder = FindProcess("C:\\nowhere\\stubdialogs_test.exe", true);
    const DWORD nothing = FindProcess("nothing.exe", false);
    UseToolHelpProcessList(false);
    EXPECT_NE(byName, 0u);
    EXPECT_EQ(otherFolder, 0u);
    EXPECT_EQ(nothing, 0u);
}

// Texts that stand in for a comparison that is skipped must not match as paths themselves.
TEST(Processes, StandInTextsMatchNoProcess)
{
    for (const bool toolHelp : {false, true}) {
        UseToolHelpProcessList(toolHelp);
        const DWORD name = FindProcess("*X*", true), shortPath = FindProcess("*XX*", false);
        UseToolHelpProcessList(false);
        EXPECT_EQ(name, 0u) << toolHelp;
        EXPECT_EQ(shortPath, 0u) << toolHelp;
    }
}

TEST(Processes, NothingToStopForAProgramThatDoesNotRun)
{
    const std::string nothing = "C:\\nowhere\\nothing.exe";
    EXPECT_EQ(FindMainWindow(nothing, false), nullptr);
    EXPECT_FALSE(CloseProgram(nothing, true));
    EXPECT_FALSE(QuitProgram(nothing, true));
    EXPECT_FALSE(TerminateProgram(nothing, true));
    EXPECT_FALSE(PostToMainWindow(nothing, false, WM_APP, 0, 0));
}

std::int64_t MillisecondsOfWaitForNothing()
{
    const std::int64_t start = MillisecondClock();
    WaitProgramEnd("\"C:\\nowhere\\nothing.exe\"", 0);
    return MillisecondClock() - start;
}

TEST(Processes, WaitForAProgramThatDoesNotRun)
{
    const std::int64_t nt = MillisecondsOfWaitForNothing();
    EXPECT_GE(nt, 1000);
    EXPECT_LT(nt, 1700);
    UseToolHelpProcessList(true);
    const std::int64_t toolHelp = MillisecondsOfWaitForNothing();
    UseToolHelpProcessList(false);
    EXPECT_GE(toolHelp, 2000);
    EXPECT_LT(toolHelp, 2900);
}

HWND timedWindow = nullptr;
void CALLBACK DestroyTimedWindow(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    DestroyWindow(timedWindow);
}

TEST(Windows, WaitWhileWindowExistsKeepsTimersRunning)
{
    const TestWindow engine("ProcessTestEngineDialog", DefWindowProcA, TestWindow::TopLevel, "Engine", WS_POPUP);
    timedWindow = engine.Get();
    ASSERT_NE(timedWindow, nullptr);
    SetTimer(nullptr, 0, 300, DestroyTimedWindow);
    const std::int64_t start = MillisecondClock();
    WaitWhileWindowExists("ProcessTestEngineDialog", nullptr);
    const std::int64_t elapsed = MillisecondClock() - start;
    EXPECT_EQ(FindWindowA("ProcessTestEngineDialog", nullptr), nullptr);
    EXPECT_GE(elapsed, 280);
    EXPECT_LT(elapsed, 3000);
    WaitWhileWindowExists("ProcessTestNoSuchClass", "none");
}

// ---- The process starter ------------------------------------------------------------------

// What CreateProcess reports on a system with user account control for a program whose manifest
// requires administrator rights, when the caller has none.
constexpr DWORD ElevationRequired = 740;

std::string SystemProgram(const char* name)
{
    char folder[MAX_PATH];
    GetSystemDirectoryA(folder, sizeof folder);
    return std::string(folder) + "\\" + name;
}

// A start that needs the user's consent, as a system with user account control reports it, and
// the shell's answer: ShellAnswer 0 lets the system's shell really start the program (with the
// default verb, the only one Wine has), so the handle the starter gets is a real process's.
namespace consent {
DWORD createError, shellAnswer;
int shellCalls;
SHELLEXECUTEINFOA seen;
std::string verb, file, parameters, folder;

BOOL WINAPI CreateProcessFails(LPCSTR, LPSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCSTR,
                               LPSTARTUPINFOA, LPPROCESS_INFORMATION)
{
    SetLastError(createError);
    return FALSE;
}

BOOL WINAPI ShellExecuteScripted(SHELLEXECUTEINFOA* info)
{
    ++shellCalls;
    seen = *info;
    verb = info->lpVerb ? info->lpVerb : "";
    file = info->lpFile ? info->lpFile : "";
    parameters = info->lpParameters ? info->lpParameters : "";
    folder = info->lpDirectory ? info->lpDirectory : "";
    if (shellAnswer != 0) {
        SetLastError(shellAnswer);
        return FALSE;
    }
    SHELLEXECUTEINFOA plain = *info;
    plain.lpVerb = nullptr;
    const BOOL started = ShellExecuteExA(&plain);
    info->hProcess = plain.hProcess;
    return started;
}

const TProcessStartCalls Calls{CreateProcessFails, ShellExecuteScripted};

// Installs the scripted calls for one case.
class Scripted {
public:
    Scripted(DWORD createFails, DWORD shellAnswers)
    {
        createError = createFails;
        shellAnswer = shellAnswers;
        shellCalls = 0;
        seen = {};
        UseProcessStartCalls(&Calls);
    }
    ~Scripted() { UseProcessStartCalls(nullptr); }
};
} // namespace consent

DWORD ExitCodeOf(HANDLE process)
{
    DWORD code = 0;
    return GetExitCodeProcess(process, &code) ? code : 0xFFFFFFFF;
}

TEST(StartProcess, AStartThatNeedsElevationIsMadeThroughTheShellsConsent)
{
    const consent::Scripted scripted(ElevationRequired, 0);
    const std::string cmd = SystemProgram("cmd.exe");
    const WinHandle process = StartProcess("\"" + cmd + "\" /c exit 7", SW_HIDE);
    ASSERT_TRUE(process.Valid());
    WaitForProcess(process.Get());
    EXPECT_EQ(ExitCodeOf(process.Get()), 7u);
    EXPECT_EQ(consent::shellCalls, 1);
    EXPECT_EQ(consent::verb, "runas");
    EXPECT_EQ(consent::file, cmd);
    EXPECT_EQ(consent::parameters, "/c exit 7");
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_EQ(consent::folder, current);
    EXPECT_TRUE(consent::seen.fMask & SEE_MASK_NOCLOSEPROCESS);
    EXPECT_EQ(consent::seen.nShow, SW_HIDE);
}

struct FailedStartCase {
    DWORD createError, shellAnswer;
    int shellCalls;
    DWORD lastError;
};

class FailedStart : public testing::TestWithParam<FailedStartCase> {};

TEST_P(FailedStart, IsNoProcessAndKeepsItsError)
{
    const FailedStartCase& c = GetParam();
    const consent::Scripted scripted(c.createError, c.shellAnswer);
    const WinHandle process = StartProcess("\"" + SystemProgram("cmd.exe") + "\" /c exit 7", SW_SHOW);
    const DWORD error = GetLastError();
    EXPECT_FALSE(process.Valid());
    EXPECT_EQ(error, c.lastError);
    EXPECT_EQ(consent::shellCalls, c.shellCalls);
}

INSTANTIATE_TEST_SUITE_P(Starts, FailedStart, testing::Values(
    // The user declined the consent prompt.
    FailedStartCase{ElevationRequired, ERROR_CANCELLED, 1, ERROR_CANCELLED},
    // Any other failure is not tried again through the shell.
    FailedStartCase{ERROR_FILE_NOT_FOUND, 0, 0, ERROR_FILE_NOT_FOUND},
    FailedStartCase{ERROR_ACCESS_DENIED, 0, 0, ERROR_ACCESS_DENIED},
    FailedStartCase{ERROR_BAD_EXE_FORMAT, 0, 0, ERROR_BAD_EXE_FORMAT}));

// 259 is what the exit-code query gives for a process that still runs; the wait must not take
// an ended process with that code for a running one.
TEST(StartProcess, TheWaitEndsForAProgramThatEndsWithTheStillActiveCode)
{
    const WinHandle process = StartProcess("\"" + SystemProgram("cmd.exe") + "\" /c exit 259", SW_HIDE);
    ASSERT_TRUE(process.Valid());
    const std::int64_t start = MillisecondClock();
    WaitForProcess(process.Get());
    EXPECT_LT(MillisecondClock() - start, 20000);
    EXPECT_EQ(WaitForSingleObject(process.Get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(process.Get()), 259u);
}

} // namespace
