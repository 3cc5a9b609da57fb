// The INFO file of a release: what the update agents of a product read to find, check and
// install the newest setup. The builder writes it from a short release description (its format
// is documented in tools/README.md), with the sizes and signatures of the files it names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ReleaseSwitch {
    const char* descriptionKey;
    const char* infoKey;
};
// The yes/no keys of [switches] and the [NewSetup] keys they set, in the order they are written.
constexpr std::size_t ReleaseSwitchCount = 9;
extern const ReleaseSwitch ReleaseSwitches[ReleaseSwitchCount];

struct ReleaseDescription {
    std::filesystem::path output;  // the INFO file
    std::string location;          // where the agents fetch the UPDATE and INFORM files
    std::filesystem::path updateFile, informFile, signingKey;
    std::int32_t version = 0, stamp = 0;
    std::vector<std::int32_t> validVersions;
    std::string programName;
    bool switches[ReleaseSwitchCount] = {};
    std::string shutDownMethod;  // the agent's text for it
    std::string runningProcess;
    bool informOnly = false;
    std::string informPage;
    std::int32_t informWidth = 360, informHeight = 360;
};

// What the builder learns from the files themselves.
struct ReleaseFacts {
    std::uint32_t updateSize = 0, informSize = 0;
    std::string updateSignature, informSignature;  // empty without a signing key
};

ReleaseDescription ReadRelease(const std::filesystem::path& path);
ReleaseDescription ParseRelease(const std::string& text, const std::filesystem::path& baseFolder,
                                const std::string& displayName);

// The INFO file's text, lines ending in CR LF.
std::string InfoFileText(const ReleaseDescription& release, const ReleaseFacts& facts);

// Reads and signs the files of the release and writes its INFO file; the path written.
std::filesystem::path PublishRelease(const ReleaseDescription& release);
