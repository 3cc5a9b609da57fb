#include "KDebug.h"

#include "KDebugCore.h"
#include "Platform.h"


namespace {

class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&section_); }
    ~CriticalSection() { DeleteCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void Enter() { EnterCriticalSection(&section_); }
    void Leave() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

class Lock {
public:
    explicit Lock(CriticalSection& section) : section_(section) { section_.Enter(); }
    ~Lock() { section_.Leave(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CriticalSection& section_;
};

// The viewer reads the atom's text while it handles the message, so the atom can go as soon as
// the send returns.
void ForwardToViewer(std::string_view piece)
{
    const HWND viewer = FindWindowA(".KDebug.", nullptr);
    if (!viewer)
        return;
    static const UINT message = RegisterWindowMessageA(".K_DebugMsg.");
    const ATOM atom = GlobalAddAtomA(ViewerText(piece).c_str());
    if (!atom)
        return;
    SendMessageA(viewer, message, 1, atom);
    GlobalDeleteAtom(atom);
}

struct DebugOutput {
    CriticalSection section;
    DebugPieceBuffer buffer{ForwardToViewer};
};

DebugOutput& Output()
{
    static DebugOutput output;
    return output;
}

} // namespace

void DebugWrite(std::string_view text)
{
    DebugOutput& out = Output();
    Lock lock(out.section);
    out.buffer.Write(text);
}

void DebugWriteLine(std::string_view text)
{
    DebugOutput& out = Output();
    Lock lock(out.section);
    out.buffer.WriteLine(text);
}

void DebugPidLine(std::string_view text) { DebugWriteLine(std::to_string(CurrentProcessId()) + " " + std::string(text)); }

void PostToPartner(const TPartner& partner, WPARAM code, LPARAM value)
{
    if (partner.window && partner.message)
        PostMessageA(partner.window, partner.message, code, value);
}
