#include "UpdateDecision.h"

#include "KSUB.h"
#include "PathText.h"
#include "Utils.h"

#include <algorithm>
#include <limits>

namespace {

constexpr const char* ReasonList = "|Error downloading .INFO file|Error reading .ORIGINAL file|Too early for retesting"
                                   "|New version is not higher then old version|\"Valid for version\" mismatch"
                                   "|Download file size error|OK|";

constexpr const char* TestModeNote = "<P><P><T><B>PLEASE NOTE</B> - You are now running in <B>Test Mode</B>!";

bool IsDrivePath(const std::string& location) { return location.size() >= 2 && location[1] == ':'; }

} // namespace

std::int64_t SaturatingSum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int32_t StartTimerCount(std::int64_t sleepX)
{
    if (sleepX < 0)
        return DefaultStartTimerCount;
    return static_cast<std::int32_t>(-std::min<std::int64_t>(sleepX, std::numeric_limits<std::int32_t>::max()));
}

namespace {

TShotTime AutomaticShotTime(const TAgentState& state, std::int64_t probeSecondsInterval,
                            std::int64_t probeSecondsLast, std::int64_t now)
{
    if (!state.AutoProbe || probeSecondsInterval == NoAutomaticProbe)
        return ShotNotNow;
    const std::int64_t interval = state.TestMode ? TestModeProbeInterval : probeSecondsInterval;
    if (now < SaturatingSum(probeSecondsLast, interval))
        return ShotNotNow;
    return probeSecondsInterval == 0 ? ShotOncePerRun : ShotDue;
}

} // namespace

TShotTime ShotTimeStatus(TAgentState& state, std::int64_t probeSecondsInterval, std::int64_t probeSecondsLast,
                         std::int64_t now)
{
    const bool forced = state.ForceShot;
    state.ForceShot = false;
    const TShotTime automatic = AutomaticShotTime(state, probeSecondsInterval, probeSecondsLast, now);
    // A probe asked for while the run's one automatic probe is due stands in for that probe: a
    // new agent asked to check would otherwise probe, and ask the user, on two ticks in a row.
    if (forced && automatic != ShotOncePerRun)
        return ShotDue;
    return automatic;
}

bool TestModeReadDue(bool force, std::uint32_t nowTicks, std::uint32_t lastCheckTicks)
{
    return force || static_cast<std::uint32_t>(nowTicks - lastCheckTicks) > TestModeRecheckMs;
}

bool TestModeOn(const TTestModeValues& values, TDateTime today)
{
    return values.testMode == "1" && values.testModeDate == DateText(today);
}

TReleaseFacts ReleaseFactsOf(const TAgentSettings& settings)
{
    TReleaseFacts facts;
    facts.VersionOriginal = settings.Read(Keys::VersionOriginal);
    facts.OriginalStamp = settings.Read(Keys::OriginalStamp);
    facts.ReAskSecondsLast = settings.Read(Keys::ReAskSecondsLast);
    facts.ReAskSecondsInterval = settings.Read(Keys::ReAskSecondsInterval);
    facts.VersionNew = settings.Read(Keys::VersionNew);
    facts.NewStamp = settings.Read(Keys::NewStamp);
    facts.ValidVersions = settings.Read(Keys::ValidVersions);
    return facts;
}

std::string CheckReason(int code) { return SUB::Field(ReasonList, code, ""); }

bool ReAskTimeHasCome(const TReleaseFacts& facts, std::int64_t now)
{
    return facts.ReAskSecondsInterval > 0 && now > SaturatingSum(facts.ReAskSecondsLast, facts.ReAskSecondsInterval);
}

bool ValidForVersion(const std::string& validVersions, std::int32_t versionOriginal)
{
    if (validVersions.empty())
        return true;
    return ("," + validVersions + ",").find("," + std::to_string(versionOriginal) + ",") != std::string::npos;
}

TCheckCode ChecksPassedBeforeSize(bool infoFetched, const TReleaseFacts& facts, int interactiveCheck,
                                  std::int64_t now)
{
    if (!infoFetched)
        return CheckInfoMissing;
    if (facts.VersionOriginal <= 0)
        return CheckNoOriginal;
    const bool offerAgain = facts.NewStamp != facts.OriginalStamp || ReAskTimeHasCome(facts, now) ||
                            interactiveCheck == InteractiveRunning;
    if (!offerAgain)
        return CheckTooEarly;
    if (facts.VersionNew <= facts.VersionOriginal)
        return CheckNotNewer;
    if (!ValidForVersion(facts.ValidVersions, facts.VersionOriginal))
        return CheckNotValidFor;
    return CheckSizeMismatch;
}

TSizeCheck SizeCheckOf(const TAgentSettings& settings, bool testMode, const std::string& testModeURL)
{
    const bool inform = settings.Read(Keys::AutoInform) == 1;
    const std::string name = FileNameOf(settings.Read(inform ? Keys::NameOfInformFile : Keys::NameOfUpdateFile));
    const std::string base = testMode ? testModeURL : settings.Read(Keys::DownloadURL_UPDATE);
    return {base + "\\" + name, base + "/" + name,
            settings.Read(inform ? Keys::SizeOfInformFile : Keys::SizeOfUpdateFile)};
}

bool SizeWithinTolerance(std::int64_t actual, std::int64_t expected)
{
    // Both stay far inside the 64-bit range, so the difference cannot overflow.
    const std::int64_t difference = actual - expected;
    return difference > -SizeTolerance && difference < SizeTolerance;
}

std::string AskBeforeCheckQuestion(const std::string& location, bool testMode, const TAskTexts& texts)
{
    const bool leaveOutMiddle = location.size() < 2 || IsDrivePath(location);
    const std::string question =
        texts.first + (leaveOutMiddle ? "" : texts.middle) + texts.last + (testMode ? TestModeNote : "");
    return ReplaceText(question, "PROG_NAME", texts.programName);
}

TAgentBox InteractiveCheckBox(const TInteractiveFacts& facts, const TAgentSettings& settings)
{
    const std::string errorCaption = settings.Read(Keys::ErrorCaption);
    if (!facts.testMode && !facts.connected) {
        const std::string detail = facts.netError.empty() ? "" : "<P><P>" + facts.netError;
        return {TBoxKind::Error, 0, errorCaption, settings.MessageText("s2") + detail};
    }
    if (!facts.testMode && !facts.infoError.empty())
        return {TBoxKind::Error, 0, errorCaption, facts.infoError};
    const std::string reason =
        facts.developerMode ? "<P><P>(" + std::to_string(facts.code) + " - " + CheckReason(facts.code) + ")   " : "";
    return {TBoxKind::Warning, 1, settings.Read(Keys::AttentionCaption), settings.MessageText("s21") + reason};
}

std::string DownloadFailureNotice(const std::string& source, bool aborted, const TAgentSettings& settings)
{
    if (aborted)
        return settings.MessageText("s3");
    const bool fromFolder = IsDrivePath(source) || StartsWith("\\\\", source, false);
    return source + "<P><P>" + settings.MessageText(fromFolder ? "s4" : "s5");
}

const char* DownloadStatusKey(TAgentFile kind)
{
    switch (kind) {
    case AgentUpdateFile:
        return "s32";
    case AgentInformFile:
        return "s33";
    default:
        return "s31";
    }
}

bool DownloadWindowShown(TAgentFile kind, bool confirmDownload, int interactiveCheck)
{
    return kind == AgentUpdateFile && confirmDownload && interactiveCheck != InteractiveRunning;
}

bool IsStorableDownloadName(const std::string& name, const std::vector<std::string>& agentFiles)
{
    if (name.empty() || name == "." || name == ".." || FileNameOf(name) != name)
        return false;
    return std::none_of(agentFiles.begin(), agentFiles.end(),
                        [&name](const std::string& own) { return SameTextTrimmed(name, own); });
}
