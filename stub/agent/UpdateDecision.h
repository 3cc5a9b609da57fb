// The decisions of the update cycle that need nothing from the system: when to probe, whether the
// registry's test mode holds, whether a fetched release is one to act on, and the texts the probe
// shows. Every input is a plain value read by the caller.
#pragma once

#include "AgentState.h"
#include "Platform.h"

#include <cstdint>
#include <string>
#include <vector>

// a + b, held at the ends of the 64-bit range: times and intervals come from files that anyone
// may have edited.
std::int64_t SaturatingSum(std::int64_t a, std::int64_t b);

// The timer count at start: minus the /SleepX= value when it is 0 or more, else the default.
std::int32_t StartTimerCount(std::int64_t sleepX);

// Shot time status.
enum TShotTime : int {
    ShotNotNow = 0,
    ShotDue = 1,
    // Due, and the one automatic probe of this run (ProbeSecondsInterval 0).
    ShotOncePerRun = 2,
};
constexpr std::int64_t TestModeProbeInterval = 5;
constexpr std::int64_t NoAutomaticProbe = -1;

// Clears ForceShot whatever the outcome. A forced shot at the moment the run's one automatic
// probe is due is that probe (ShotOncePerRun).
TShotTime ShotTimeStatus(TAgentState& state, std::int64_t probeSecondsInterval, std::int64_t probeSecondsLast,
                         std::int64_t now);

// Test mode: the three registry values, read at most once per 30 seconds unless forced.
struct TTestModeValues {
    std::string testMode;
    std::string testModeDate;
    std::string testModeURL;
};
constexpr std::uint32_t TestModeRecheckMs = 30000;

// Milliseconds are compared as time elapsed since the last check, so the count's wrap after
// 49.7 days does not stop the reads.
bool TestModeReadDue(bool force, std::uint32_t nowTicks, std::uint32_t lastCheckTicks);
// On for the day written in TestModeDate only.
bool TestModeOn(const TTestModeValues& values, TDateTime today);

// What the checks of GetOkToPerformAU read from the two files.
struct TReleaseFacts {
    std::int32_t VersionOriginal = 0;
    std::int32_t OriginalStamp = 0;
    std::int64_t ReAskSecondsLast = 0;
    std::int64_t ReAskSecondsInterval = 0;
    std::int32_t VersionNew = 0;
    std::int32_t NewStamp = 0;
    std::string ValidVersions;
};
TReleaseFacts ReleaseFactsOf(const TAgentSettings& settings);

// Codes of GetOkToPerformAU: the number of checks passed.
enum TCheckCode : int {
    CheckInfoMissing = 0,
    CheckNoOriginal = 1,
    CheckTooEarly = 2,
    CheckNotNewer = 3,
    CheckNotValidFor = 4,
    CheckSizeMismatch = 5,
    CheckOk = 6,
};
std::string CheckReason(int code);

bool ReAskTimeHasCome(const TReleaseFacts& facts, std::int64_t now);
bool ValidForVersion(const std::string& validVersions, std::int32_t versionOriginal);
// The checks before the size check, in order: the number passed, CheckSizeMismatch when all passed.
TCheckCode ChecksPassedBeforeSize(bool infoFetched, const TReleaseFacts& facts, int interactiveCheck,
                                  std::int64_t now);

// The file whose size the last check compares and where it is looked for.
struct TSizeCheck {
    std::string localPath;  // base + "\" + name
    std::string webAddress; // base + "/" + name
    std::int64_t expected = 0;
};
TSizeCheck SizeCheckOf(const TAgentSettings& settings, bool testMode, const std::string& testModeURL);
constexpr std::int64_t UnreachableSize = -1;
constexpr std::int64_t SizeTolerance = 100;
bool SizeWithinTolerance(std::int64_t actual, std::int64_t expected);

// The question asked before a probe when the user is to be asked; location is where the probe
// looks (a drive folder leaves out the middle part).
struct TAskTexts {
    std::string first, middle, last, programName;
};
std::string AskBeforeCheckQuestion(const std::string& location, bool testMode, const TAskTexts& texts);

// A message box of the agent: its kind, HeadingMode (0: the caption repeated as a bold heading,
// 1: no heading, 2: no heading and no Close command), caption and marked-up text.
enum class TBoxKind { Error, Warning, Confirm };
struct TAgentBox {
    TBoxKind kind;
    int headingMode;
    std::string caption;
    std::string text;
};

// The box an interactive check ends with when it found nothing to act on.
struct TInteractiveFacts {
    bool testMode = false;
    bool connected = true;
    std::string netError;
    std::string infoError;
    bool developerMode = false;
    int code = 0;
};
TAgentBox InteractiveCheckBox(const TInteractiveFacts& facts, const TAgentSettings& settings);

// The INFO download's outcome from its error text and content. errorPage is asked only for a
// content that came without an error.
struct TInfoFetch {
    bool fetched = false;
    std::string errorText;
};
template <typename ErrorPage>
TInfoFetch InfoFetchOutcome(std::string errorText, bool contentEmpty, ErrorPage errorPage)
{
    if (errorText.empty() && !contentEmpty)
        errorText = errorPage();
    const bool fetched = errorText.empty() && !contentEmpty;
    if (!errorText.empty() && errorText.front() == '3')
        errorText.clear();
    return {fetched, errorText};
}

// The agent's three files.
enum TAgentFile : int {
    AgentInfoFile = 1,
    AgentUpdateFile = 2,
    AgentInformFile = 3,
};
// The message text the status line shows while the file is fetched.
const char* DownloadStatusKey(TAgentFile kind);
// The status window shows while an UPDATE file the user was asked about arrives, except in an
// interactive check.
bool DownloadWindowShown(TAgentFile kind, bool confirmDownload, int interactiveCheck);
// The name an UPDATE or INFORM file is stored under in the agent's folder comes from the INFO
// file: it must be a plain file name and none of the agent's own files (program, X_ copy,
// settings files, run log), which a download would overwrite and a failed token check delete.
bool IsStorableDownloadName(const std::string& name, const std::vector<std::string>& agentFiles);

// The notice of a failed UPDATE or INFORM download.
std::string DownloadFailureNotice(const std::string& source, bool aborted, const TAgentSettings& settings);
