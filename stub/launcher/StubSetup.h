// StubSetup: the setup run. The setup stub's first timer tick extracts its package into the
// extraction folder, starts the setup engine the package names, waits for it and for its dialog,
// takes over its exit code and removes the folder; a spanned disk set first re-runs itself from
// a Y_ copy on the hard disk. The update agent runs its update setups through TSetupRun::Launch
// too.
//
// Exit codes of a setup stub: the engine's when it ran; otherwise 1 when the user declined the
// space question, a disk prompt or a web-delivered setup's download, 2 when the package was
// missing, damaged or could not be extracted, the engine could not be started, or a
// web-delivered setup's file could not be fetched or was not built for this product.
#pragma once

#include "FileInfo.h"

#include <windows.h>

#include <string>

constexpr int ExitDeclined = 1;
constexpr int ExitNotInstalled = 2;

// What the product's settings ask of a setup that has completed, noted before its engine starts
// (the engine may rewrite the settings) and carried out once it has completed.
class TSetupCompletion {
public:
    virtual ~TSetupCompletion() = default;
    virtual void BeforeEngine() = 0;
    virtual void Completed() = 0;
};

// One setup run of this process. It owns the extraction folder, made (anew) at its first use and
// removed once: when the run has ended, or at the latest with the run; a spanned set's Y_ copy
// takes the folder over and removes it itself.
class TSetupRun {
public:
    explicit TSetupRun(TSetupCompletion& completion) : completion_(completion) {}
    ~TSetupRun();
    TSetupRun(const TSetupRun&) = delete;
    TSetupRun& operator=(const TSetupRun&) = delete;

    // The first timer tick of a setup stub's status window.
    void Start(HWND window);
    // Extracts source into destDir and runs its setup engine with params; true when the engine
    // reported a completed setup (it deleted the completion atom). foregroundOp shows the status
    // window, the questions and the engine.
    bool Launch(std::string destDir, const std::string& source, const std::string& agentName, std::string params,
                bool foregroundOp);
    // A spanned disk set re-runs itself from a Y_ copy in the extraction folder.
    void StartFromCopy();

    std::string ExtractFolder();
    void RemoveExtractFolder();
    // The exit code of a setup stub that ran this setup.
    int ExitCode() const { return exitCode_; }

private:
    bool RunEngine(const std::string& commandLine, bool foregroundOp);
    void RunWebSetup(const std::string& destDir, const std::string& location, const std::string& fileName);
    void WriteWebAgentFile(const std::string& agentName);

    TSetupCompletion& completion_;
    std::string extractFolder_;
    bool handedOver_ = false;
    int exitCode_ = 0;
};

// The fixed drive among C, D and E with the most free space, when that is not the temporary
// folder's drive; decided once per process.
bool FindAlternateTempRoot();
// An extraction folder under that drive's TEMP, made once; empty when there is none.
std::string GetAlternateExtractFolder();
void RemoveAlternateExtractFolder();

// dir has room for the package info describes, by the cluster size of its drive.
bool HasTempSpace(const std::string& dir, const TGFileInfo& info);
// Asks before extracting into dir when the package always asks or space is short; true to go on.
bool ConfirmTempSpace(const std::string& dir, const TGFileInfo& info);

// Ask for every further disk of a spanned set, even when its file is there.
bool ForcePrompt();
