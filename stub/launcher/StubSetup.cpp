#include "StubSetup.h"

#include "Download.h"
#include "Files.h"
#include "InetHTTP.h"
#include "KDebug.h"
#include "KMsgBox.h"
#include "Process.h"
#include "StatusWindow.h"
#include "StubParams.h"
#include "StubSetupCore.h"
#include "TransferRate.h"
#include "UnPack.h"
#include "Utils.h"
#include "UtilsWin.h"

#include <optional>
#include <utility>

namespace {

std::string alternateExtractFolder;

struct AlternateRoot {
    bool searched = false;
    std::string root;
};
AlternateRoot alternateRoot;

// Removes a folder of that name and makes it anew.
std::string MakeFreshFolder(const std::string& path)
{
    DeleteFolderTree(path, true);
    CreateFolderPath(path);
    return path;
}

// The free bytes of drive letter's TEMP folder when a file can be written there, else 0.
double WritableTempSpace(char letter)
{
    std::string probe = std::string(1, letter) + ":\\TEMP";
    if (FolderExists(probe))
        probe += "\\TEMP" + RandomText(10000, 100000);
    CreateFolderPath(probe);
    WriteFileBytes(probe + "\\~aa.tmp", "aa", 0, false);
    const double freeBytes = FileExists(probe + "\\~aa.tmp") ? DiskFreeBytes(probe) : 0;
    DeleteFolderTree(probe, true);
    return freeBytes;
}

std::string SearchAlternateTempRoot()
{
    const char letters[] = {'C', 'D', 'E'};
    const char current = AnsiUpperCase(TempFolder(false).substr(0, 1)).c_str()[0];
    char best = current;
    double bestFree = 0;
    for (const char letter : letters) {
        const std::string root = std::string(1, letter) + ":\\";
        if (GetDriveTypeA(root.c_str()) != DRIVE_FIXED)
            continue;
        const double freeBytes = WritableTempSpace(letter);
        if (freeBytes > bestFree) {
            bestFree = freeBytes;
            best = letter;
        }
    }
    if (best == current)
        return {};
    const std::string root = std::string(1, best) + ":\\TEMP";
    return FolderExists(root) ? root + "\\TEMP" : root;
}

std::uint32_t ProgramDosDate() { return FileDosDate(ProgramFilePath(false)); }

// Beyond this many names held by running setups at once, the first name is used as it is.
const int ExtractFolderAttempts = 100;

// A claim on the folder's name: a named mutex, which exists as long as a run holds it open.
// Nothing when another run holds it, unless takeOver; a claim that is not Valid when the system
// could not make the mutex at all (then no run can hold a name, and the folder is used as it is).
std::optional<WinHandle> ClaimFolderName(const std::string& folder, bool takeOver)
{
    WinHandle claim(CreateMutexA(nullptr, FALSE, FolderClaimName(folder).c_str()));
    if (claim.Valid() && GetLastError() == ERROR_ALREADY_EXISTS && !takeOver)
        return std::nullopt;
    return claim;
}

// The spanned-set launcher hands its claim to the Y_ copy before it ends, so that the folder the
// copy runs from is never without one.
void ShareClaimWith(const WinHandle& claim, HANDLE process)
{
    HANDLE shared = nullptr;
    if (claim.Valid())
        DuplicateHandle(GetCurrentProcess(), claim.Get(), process, &shared, 0, FALSE, DUPLICATE_SAME_ACCESS);
}

// The language texts of the package being launched.
struct TLaunchTexts {
    std::string diskPrompt, attention, buttons, error, badPackage;
    std::uint8_t charset;
    explicit TLaunchTexts(const TGFileInfo& info)
        : diskPrompt(info.Text("s8")), attention(info.Text("Attention")), buttons(info.Text("BtnText")),
          error(info.Text("Error")), badPackage(info.Text("s7")), charset(static_cast<std::uint8_t>(info.Charset()))
    {
    }
};

class TCompletionAtom {
public:
    explicit TCompletionAtom(const std::string& name) : name_(name) { GlobalAddAtomA(name_.c_str()); }
    ~TCompletionAtom() { Delete(); }
    TCompletionAtom(const TCompletionAtom&) = delete;
    TCompletionAtom& operator=(const TCompletionAtom&) = delete;

    bool Exists() const { return GlobalFindAtomA(name_.c_str()) != 0; }
    void Delete()
    {
        if (const ATOM atom = GlobalFindAtomA(name_.c_str()))
            GlobalDeleteAtom(atom);
    }

private:
    std::string name_;
};

// The error box of a package that failed its checks, with zlib's text for a damaged stream.
void ReportBadPackage(const TLaunchTexts& texts, const std::string& zlibMessage)
{
    const std::string text = zlibMessage.empty() ? texts.badPackage : texts.badPackage + "<P><P>" + zlibMessage;
    MsgBoxError(0, text, texts.error, texts.charset, texts.buttons);
}

// The disk prompt and the error boxes in the package's texts, the progress on the status window.
class TStatusExtractView final : public TExtractView {
public:
    explicit TStatusExtractView(const TLaunchTexts& texts) : texts_(texts) {}
    bool AskForDisk(const std::string& text) override
    {
        return MsgBoxOkCancel(0, text, texts_.attention, texts_.charset, texts_.buttons);
    }
    void ShowError(const std::string& text) override { MsgBoxError(0, text, "", texts_.charset, texts_.buttons); }
    void AnswerAutoPlay() override { AnswerQueryCancelAutoPlay(); }
    void ProgressStart(int total) override { ProgressCallback(0, 0, total, 0, 1, ""); }
    void ProgressStep() override { ProgressCallback(1, 0, 0, 0, 0, ""); }

private:
    const TLaunchTexts& texts_;
};

// The error text of a web-delivered setup whose user declined the download: no box follows.
const std::string DeclinedMarker = "!";

// Asks (unless hidden or the package does not want it), checks the connection and downloads
// address into target with the progress in the status window; the error text, empty when target
// holds the whole file.
std::string FetchSetupFile(const TGFileInfo& own, const std::string& address, const std::string& target, bool hidden)
{
    const auto charset = static_cast<std::uint8_t>(own.Charset());
    SetStatusText(own.Text("s10"), own.FontName(), own.Charset(), own.FontSize());
    std::string error;
    if (own.AskBeforeDownload() && !hidden &&
        !MsgBoxConfirm(0, DownloadQuestion(own.Text("s11"), own.WebFileSize()), own.Text("Confirm"), 0, charset,
                       own.Text("BtnText")))
        error = DeclinedMarker;
    std::string reason;
    if (!InternetConnected(reason))
        error = ConnectionFailureText(own.Text("s12"), reason);
    ClearDownloadAbort();
    TProgBar& progress = DownloadProgress();
    if (error.empty()) {
        std::string content;
        HTTP_DownloadFile_Incremental(hidden ? nullptr : MainWindow(), address, target, content, &progress, error);
    }
    // A download that ends without its file (no length announced, or other bytes than announced)
    // has not delivered the setup.
    if (error.empty() && !FileExists(target))
        error = IncompleteDownloadText(address);
    WaitWithMessagePump(0, 300);
    ProgressCallback(0, 0, 10, 0, 1, "");
    WaitWithMessagePump(0, 700);
    return error;
}

// Empty when setupFile was built for this product; otherwise the error page's text when the
// server delivered one, else the foreign-file text.
std::string ForeignSetupError(const TGFileInfo& own, const std::string& setupFile, const std::string& address)
{
    if (TGFileInfo(setupFile).SameWebToken(own))
        return {};
    std::string error;
    ErrorPageMessage(ReadFileBytes(setupFile, ErrorPageProbeSize, 0), address, "Teb Qgyjux Hrsrv!", error);
    return error;
}

} // namespace

TSetupRun::~TSetupRun()
{
    if (!handedOver_)
        RemoveExtractFolder();
}

void TSetupRun::Start(HWND window)
{
    KillTimer(window, 1);
    const TGFileInfo& own = OwnInfo();
    const std::string agentName = own.WriteAgent() ? own.AgentFileName() : "";
    if (own.WebSetup()) {
        if (!agentName.empty())
            WriteWebAgentFile(agentName);
        std::string location = own.WebLocation();
        if (!own.WebSkipLocal() && FileExists(ProgramFolder(true) + own.WebFileName()))
            location = ProgramFolder(false);
        RunWebSetup(ExtractFolder(), location, own.WebFileName());
    } else {
        const std::string spanned = TextParam("/SpanDiskFName1=");
        const std::string source = spanned.empty() ? ProgramFilePath(false) : spanned;
        const bool hidden = HasParam("/hide") || own.HiddenSetup();
        Launch(ExtractFolder(), source, agentName, ParamText(), !hidden);
    }
    RemoveExtractFolder();
    PostQuitMessage(0);
}

bool TSetupRun::Launch(std::string destDir, const std::string& source, const std::string& agentName,
                       std::string params, bool foregroundOp)
{
    bool result = false;
    const TGFileInfo info(source);
    if (info.ShowActivityBar())
        ShowActivityBar(true);
    SetStatusText(info.Text("s1"), info.FontName(), info.Charset(), info.FontSize());
    if (!HasTempSpace(destDir, info) && FindAlternateTempRoot())
        destDir = GetAlternateExtractFolder();
    DebugWriteLine("========= ForegroundOp=" + BoolText(foregroundOp) + " ==========");

    if (foregroundOp && !ConfirmTempSpace(destDir, info)) {
        exitCode_ = ExitDeclined;
    } else {
        const TLaunchTexts texts(info);
        if (foregroundOp)
            ShowMainWindow(true);
        WaitWithMessagePump(0, 1000);
        TStatusExtractView view(texts);
        const TExtractResult extracted =
            ExtractPackage({source, destDir, agentName, texts.diskPrompt, ForcePrompt()}, view);
        WaitWithMessagePump(0, 1000);
        if (!extracted.RunName.empty() && extracted.ChecksumOK)
            result = RunEngine(EngineCommandLine(destDir, extracted.RunName, params, ThreadTagOf(GetCurrentThreadId()),
                                                 ProgramFilePath(false), OwnInfo().AutoUpdateProg()),
                               foregroundOp);
        else
            exitCode_ = extracted.Answer ? ExitNotInstalled : ExitDeclined;
        if (!extracted.ChecksumOK)
            ReportBadPackage(texts, extracted.ZLibError);
    }
    RemoveAlternateExtractFolder();
    return result;
}

// Starts the engine and waits for it and its dialog; true when the engine deleted the atom.
bool TSetupRun::RunEngine(const std::string& commandLine, bool foregroundOp)
{
    completion_.BeforeEngine();
    const std::string tag = ThreadTagOf(GetCurrentThreadId());
    DebugPidLine("==== WinExec(Engine.exe) >>" + commandLine + "<<");

    TCompletionAtom atom(CompletionAtomName(tag));
    const WinHandle engine = StartProcess(commandLine, foregroundOp ? SW_SHOW : SW_HIDE);
    ShowMainWindow(false);
    if (!engine.Valid()) {
        DebugPidLine("==== the setup engine could not be started: " + SystemErrorText());
        exitCode_ = ExitNotInstalled;
        return false;
    }
    WaitWithMessagePump(0, 1000);
    WaitForProcess(engine.Get());
    DWORD exitCode = 0;
    exitCode_ = GetExitCodeProcess(engine.Get(), &exitCode) ? static_cast<int>(exitCode) : 0;
    WaitWhileWindowExists(DialogClassName(tag).c_str(), nullptr);
    WaitWithMessagePump(0, 1000);

    const bool completed = !atom.Exists();
    if (completed)
        completion_.Completed();
    return completed;
}

void TSetupRun::RunWebSetup(const std::string& destDir, const std::string& location, const std::string& fileName)
{
    const TGFileInfo& own = OwnInfo();
    const bool hidden = HasParam("/hide") || own.HiddenSetup();
    const std::string address = WebDownloadAddress(location, fileName);
    std::string setupFile = WebLocalCandidate(location, fileName);
    std::string error;
    bool deleteAfter = false;
    if (!FileExists(setupFile)) {
        setupFile = TempFolder(true) + fileName;
        error = FetchSetupFile(own, address, setupFile, hidden);
        deleteAfter = error.empty();
    }
    if (error.empty())
        error = ForeignSetupError(own, setupFile, address);
    if (error.empty())
        Launch(destDir, setupFile, "", ParamText(), !hidden);
    else
        exitCode_ = error == DeclinedMarker ? ExitDeclined : ExitNotInstalled;
    if (deleteAfter)
        DeleteFileA(setupFile.c_str());
    if (!error.empty() && error != DeclinedMarker)
        MsgBoxError(0, error, own.Text("Error"), static_cast<std::uint8_t>(own.Charset()), own.Text("BtnText"));
}

void TSetupRun::WriteWebAgentFile(const std::string& agentName)
{
    const std::string program = ProgramFilePath(false);
    const std::string path = ExtractFolder() + "\\" + agentName;
    if (WriteFileBytes(path, WebAgentImage(ReadFileBytes(program, 0, 0)), 0, false))
        CopyLastWriteTime(program, path);
}

std::string TSetupRun::ExtractFolder()
{
    if (!extractFolder_.empty())
        return extractFolder_;
    const std::string first = ExtractFolderPathFor(TempFolder(true), ProgramDosDate());
    // A Y_ copy takes over the folder its launcher claimed for it and started it from; the copy
    // itself is in it, so it is kept as it is.
    const std::string takeOver = IntParam("/SpanCdLvl=", 1) == 2 ? FolderClaimName(ProgramFolder(false)) : "";
    for (int attempt = 1; attempt <= ExtractFolderAttempts; ++attempt) {
        const std::string folder = ExtractFolderCandidate(first, attempt);
        const bool ownFolder = FolderClaimName(folder) == takeOver;
        if (std::optional<WinHandle> claim = ClaimFolderName(folder, ownFolder)) {
            folderClaim_ = std::move(*claim);
            extractFolder_ = ownFolder ? folder : MakeFreshFolder(folder);
            return extractFolder_;
        }
    }
    extractFolder_ = MakeFreshFolder(first);
    return extractFolder_;
}

void TSetupRun::RemoveExtractFolder()
{
    if (!extractFolder_.empty())
        DeleteFolderTree(std::exchange(extractFolder_, {}), true);
    folderClaim_.Reset();
}

bool FindAlternateTempRoot()
{
    if (!alternateRoot.searched) {
        alternateRoot.root = SearchAlternateTempRoot();
        alternateRoot.searched = true;
    }
    return !alternateRoot.root.empty();
}

std::string GetAlternateExtractFolder()
{
    if (alternateExtractFolder.empty() && FindAlternateTempRoot())
        alternateExtractFolder = MakeFreshFolder(alternateRoot.root + "_" + RandomText(10000, 100000));
    return alternateExtractFolder;
}

void RemoveAlternateExtractFolder()
{
    if (!alternateExtractFolder.empty())
        DeleteFolderTree(alternateExtractFolder, true);
}

bool HasTempSpace(const std::string& dir, const TGFileInfo& info)
{
    return info.SpaceRequired(dir) < DiskFreeBytes(dir) && FolderExists(dir);
}

bool ConfirmTempSpace(const std::string& dir, const TGFileInfo& info)
{
    const double need = info.SpaceRequired(dir);
    const TSpaceTexts texts{info.Text("s2"), info.Text("s3"), info.Text("s4"), info.Text("s5"), info.Text("s6")};
    const std::string question = SpaceQuestion(info.AlwaysShowTempNotice(), need, DiskFreeBytes(dir), DriveOfFolder(dir), texts);
    if (question.empty())
        return true;
    return MsgBoxConfirm(0, question, info.Text("Confirm"), 0, static_cast<std::uint8_t>(info.Charset()),
                         info.Text("BtnText"));
}

void TSetupRun::StartFromCopy()
{
    const std::string program = ProgramFilePath(false);
    const std::string copy = YCopyPathFor(ExtractFolder(), program);
    handedOver_ = true;
    CopyFileA(program.c_str(), copy.c_str(), FALSE);
    const WinHandle started = StartProcess(YCopyCommandLine(copy, ParamText(), program), SW_HIDE);
    if (started.Valid())
        ShareClaimWith(folderClaim_, started.Get());
}

bool ForcePrompt()
{
    return RegReadString("HKEY_CURRENT_USER\\Software\\Vandrel\\Kestix\\SpanDisk", "ForcePrompt", "0") == "1";
}
