#include "UnPack.h"

#include "Files.h"
#include "KDebug.h"
#include "UtilsWin.h"

namespace {

// A record's target file, held open from its first piece to its last.
class TAppendedFile final : public TExtractFile {
public:
    explicit TAppendedFile(WinHandle file) : file_(std::move(file)) {}
    bool Write(std::string_view piece) override { return WriteToFile(file_.Get(), piece) == piece.size(); }
    void Close(std::uint32_t dosDate) override
    {
        if (dosDate != 0)
            SetFileDate(file_.Get(), dosDate);
        file_.Reset();
    }

private:
    WinHandle file_;
};

class TSystemExtractHost final : public TExtractHost {
public:
    explicit TSystemExtractHost(TExtractView& view) : view_(view) {}

    bool FileExists(const std::string& path) override { return ::FileExists(path); }
    std::unique_ptr<PackageSource> OpenSource(const std::string& path) override { return OpenPackageSource(path); }
    void CreateFolders(const std::string& folder) override { CreateFolderPath(folder); }
    std::unique_ptr<TExtractFile> OpenForAppend(const std::string& path) override
    {
        WinHandle file = OpenOrCreateAtEnd(path);
        if (!file.Valid())
            return nullptr;
        return std::make_unique<TAppendedFile>(std::move(file));
    }
    bool WriteWholeFile(const std::string& path, std::string_view bytes, const std::string& dateFrom) override
    {
        return WriteFileBytes(path, bytes, 0, false) && CopyLastWriteTime(dateFrom, path);
    }
    std::uint64_t FileSize(const std::string& path) override { return static_cast<std::uint64_t>(FileSizeOfPath(path)); }
    double FreeBytes(const std::string& path) override { return DiskFreeBytes(path); }
    std::string LastErrorText() override { return SystemErrorText(); }
    void EjectDisk(const std::string& path) override { EjectCdDrive(path); }
    bool AskForDisk(const std::string& text) override { return view_.AskForDisk(text); }
    void ShowError(const std::string& text) override { view_.ShowError(text); }
    void AnswerAutoPlay() override { view_.AnswerAutoPlay(); }
    // Pending messages are dispatched at most every few milliseconds: often enough for a window
    // that answers at once, rarely enough that a 64 KiB read is not dwarfed by a round trip to
    // the window system for every one of them.
    void PumpMessages() override
    {
        const DWORD now = GetTickCount();
        if (now - lastDispatch_ >= DispatchIntervalMs) {
            DispatchPendingMessages();
            lastDispatch_ = now;
        }
    }
    void Wait(int milliseconds) override { WaitWithMessagePump(0, milliseconds); }
    void ProgressStart(int total) override { view_.ProgressStart(total); }
    void ProgressStep() override { view_.ProgressStep(); }
    void Debug(const std::string& line) override { DebugWriteLine(line); }
    std::int64_t Milliseconds() override { return MillisecondClock(); }

private:
    static constexpr DWORD DispatchIntervalMs = 10;

    TExtractView& view_;
    DWORD lastDispatch_ = GetTickCount() - DispatchIntervalMs;
};

} // namespace

TExtractResult ExtractPackage(const TExtractRequest& request, TExtractView& view)
{
    TSystemExtractHost host(view);
    return ExtractPackageWith(host, request);
}
