#include "Stub.h"

#include "Files.h"
#include "KDebug.h"
#include "KMsgBox.h"
#include "PathText.h"
#include "Process.h"
#include "RunLog.h"
#include "SetupShortcuts.h"
#include "StubAU.h"
#include "StubParams.h"
#include "StubRoles.h"
#include "StubSetup.h"
#include "StubWin.h"
#include "Utils.h"
#include "UtilsWin.h"

#include <memory>

namespace {

struct ProcessState {
    bool autoUpdateProg = false;
    std::string windowClassName = "packstub";
    int exitCode = 0;
};

ProcessState state;

// The three role facts, from the agent file name of the own package.
std::string AgentFileName() { return OwnInfo().AgentFileName(); }

bool X_ExeIsRunning() { return FindWindowA(XAgentWindowClass(AgentFileName()).c_str(), nullptr) != nullptr; }

bool ThisIs_Plain_AutoUpdate_Exe()
{
    return state.autoUpdateProg && IsPlainAgentName(FileNameOf(ProgramFilePath(false)), AgentFileName());
}

bool ThisIs_X_AutoUpdate_Exe()
{
    return state.autoUpdateProg && IsXAgentName(FileNameOf(ProgramFilePath(false)), AgentFileName());
}

bool SameProgramRuns() { return FindWindowA(state.windowClassName.c_str(), nullptr) != nullptr; }

void LogRoleFacts(bool wasRunning)
{
    WriteRunLog("X_ExeIsRunning=" + BoolText(wasRunning));
    WriteRunLog("ThisIs_Plain_AutoUpdate_Exe=" + BoolText(ThisIs_Plain_AutoUpdate_Exe()));
    WriteRunLog("ThisIs_X_AutoUpdate_Exe=" + BoolText(ThisIs_X_AutoUpdate_Exe()));
}

// The setup stub's status window: its first tick runs the setup, which removes its extraction
// folder when it ends.
class TSetupRole final : public TStubRole {
public:
    TSetupRole() : shortcuts_(AgentSettings()), run_(shortcuts_) {}
    void Tick(HWND window) override { run_.Start(window); }
    void Destroyed() override {}
    LRESULT AgentMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    void MessageLoopEnded() override {}
    int ExitCode() const override { return run_.ExitCode(); }

private:
    TSetupShortcuts shortcuts_;
    TSetupRun run_;
};

// The X_ agent's status window: every tick is a tick of the update cycle.
class TAgentRole final : public TStubRole {
public:
    void Tick(HWND window) override { agent_.Tick(window); }
    void Destroyed() override {}
    LRESULT AgentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return agent_.WindowMessage(window, message, wParam, lParam);
    }
    void MessageLoopEnded() override { agent_.MessageLoopEnded(); }
    int ExitCode() const override { return agent_.ExitCode(); }

private:
    TUpdateAgent agent_;
};

void RunStatusWindow(TStubRole& role)
{
    StubWin::WinMain(role, state.windowClassName);
    state.exitCode = role.ExitCode();
}

void RunXAgent(RoleMaker makeRole)
{
    // The agent checks the test mode as it is made.
    WriteRunLog("CheckTestMode");
    const std::unique_ptr<TStubRole> role = makeRole(state.autoUpdateProg);
    WriteRunLog("WinMain");
    RunStatusWindow(*role);
    WriteRunLog("DeleteMySelf");
    DeleteMySelf(false);
}

void RunSetupStub(RoleMaker makeRole)
{
    RunStatusWindow(*makeRole(state.autoUpdateProg));
    if (IntParam("/SpanCdLvl=", 1) == 2)
        DeleteMySelf(true);
}

void StartFromCopy()
{
    TSetupShortcuts shortcuts(AgentSettings());
    TSetupRun run(shortcuts);
    run.StartFromCopy();
}

void WaitForXAgentStart(const std::string& xPath)
{
    const std::int64_t end = MillisecondClock() + 3000;
    do
        WaitWithMessagePump(0, 200);
    while (!IsProgramRunning(xPath) && MillisecondClock() <= end);
}

void StartXAgent()
{
    DebugPidLine("CreateAndRun_X_Exe-2");
    const std::int64_t wait = IntParam("/WAIT=", 0);
    WriteRunLog("Wait " + std::to_string(wait) + " SEC");
    if (wait > 0)
        WaitWithMessagePump(0, wait * 1000);
    const std::string program = ProgramFilePath(false);
    const std::string xPath = XCopyPath(program);
    CopyFileA(program.c_str(), xPath.c_str(), FALSE);
    WriteRunLog("Create X_ File ");
    const std::string commandLine = "\"" + xPath + "\"" + XCopyParameters(TextParam("/TRANSIENT="), TextParam("/DELAY="));
    WriteRunLog("WinExec: " + commandLine);
    StartProcess(commandLine, SW_HIDE);
    if (!ParamText().empty())
        WaitForXAgentStart(xPath);
}

} // namespace

std::unique_ptr<TStubRole> MakeStubRole(bool agent)
{
    if (agent)
        return std::make_unique<TAgentRole>();
    return std::make_unique<TSetupRole>();
}

void DeleteMySelf(bool removeFolder) { ScheduleSelfRemoval(removeFolder, false); }

void CreateAndRun_X_Exe()
{
    WriteRunLog("CreateAndRun_X_Exe() --- Start");
    const std::string zz = TextParam("/_ZZ=");
    DebugPidLine("CreateAndRun_X_Exe-1 " + zz);
    if (state.autoUpdateProg && !(X_ExeIsRunning() && zz != "99") && ThisIs_Plain_AutoUpdate_Exe())
        StartXAgent();
    WriteRunLog("CreateAndRun_X_Exe() --- End");
}

void DoRunStubWin(RoleMaker makeRole)
{
    WriteRunLog("DoRunStubWin() --- Start");
    state.windowClassName = WindowClassNameFor(state.autoUpdateProg, ProgramFilePath(false));
    const bool wasRunning = X_ExeIsRunning();
    LogRoleFacts(wasRunning);
    if (!SameProgramRuns()) {
        if (ThisIs_Plain_AutoUpdate_Exe())
            CreateAndRun_X_Exe();
        else if (ThisIs_X_AutoUpdate_Exe())
            RunXAgent(makeRole);
        else if (OwnInfo().SpannedCdSet() && IntParam("/SpanCdLvl=", 1) == 1)
            StartFromCopy();
        else
            RunSetupStub(makeRole);
    }
    if (ThisIs_Plain_AutoUpdate_Exe())
        HandleParamOK(wasRunning, XCopyPath(ProgramFilePath(false)));
    WriteRunLog("DoRunStubWin() --- End");
}

int ProgramStart(RoleMaker makeRole)
{
    RestrictLibrarySearch();
    PreloadMsgBoxLibraries();
    const std::string commandLine = ProgramCommandLine();
    const std::string program = ProgramFilePath(false);
    DebugPidLine("==== STUB START ====> " + commandLine + "<");
    {
        const TOwnInfoHolder ownInfo(program);
        state.autoUpdateProg = OwnInfo().AutoUpdateProg();
        SetRunLogEnabled(state.autoUpdateProg && OwnInfo().DebugLog());
        if (ThisIs_X_AutoUpdate_Exe())
            SetRunLogIndent(" X ");
        WriteRunLog("");
        WriteRunLog("");
        WriteRunLog("=== START === " + program);
        WriteRunLog("CommandLine=" + commandLine);
        WriteRunLog("Agent Version=" + FileVersionText(""));
        DebugPidLine("==== ThisIs_AutoUpdateProg=" + BoolText(state.autoUpdateProg));
        DoRunStubWin(makeRole);
    }
    DebugPidLine("==== STUB END ====> " + commandLine + "<");
    DebugWriteLine("");
    WriteRunLog("=== EXIT === " + program);
    WriteRunLog("");
    ReleaseMsgBoxLibrary();
    return state.exitCode;
}
