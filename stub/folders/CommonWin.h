// The values of the path variables on the machine the program runs on, and the expansion over
// them that the update agent uses.
#pragma once

#include "Common.h"

#include <string>
#include <string_view>

// The product's install folders, as the agent's settings name them; empty until set, and kept
// for the run.
void SetInstallFolders(const std::string& installDir, const std::string& installCommonDir,
                       const std::string& installAuxDir);

// The folder of the program named by /OriginExe=, or of this program; found once per run.
std::string OriginFolder();
std::string System16Folder();

// Every value, asked afresh.
VariableValues CurrentVariableValues();

std::string ExpandVariables(std::string_view text, std::string_view folderSuffix);
