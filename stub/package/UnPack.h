// ExtractPackage: the extraction of a package into a folder by the running program, over the
// system's files, with what the user sees of it left to the caller.
#pragma once

#include "UnPackCore.h"

#include <string>

// What the extraction shows the user: the progress, the disk prompt and its error boxes.
class TExtractView {
public:
    virtual ~TExtractView() = default;
    // The disk prompt: true for OK.
    virtual bool AskForDisk(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // From now on an inserted disk does not start its autoplay.
    virtual void AnswerAutoPlay() = 0;
    virtual void ProgressStart(int total) = 0;
    virtual void ProgressStep() = 0;
};

// Extracts request.source into request.destDir (see ExtractPackageWith). Answer is false when the
// user cancelled a disk prompt.
TExtractResult ExtractPackage(const TExtractRequest& request, TExtractView& view);
