// How the agent fetches its three files (INFO, UPDATE, INFORM): from a drive or network folder
// when the file lies there (the test mode's folder), otherwise over the web transfer's download;
// the INFO file's rules, the agent-token check of UPDATE and INFORM files, and the agent's boxes.
#pragma once

#include "AgentState.h"
#include "UpdateDecision.h"

#include <string>

// fileName may carry a folder: only its file-name part is used. In test mode the file comes from
// the test folder instead of location. errorText: what went wrong, for the interactive check's
// box (an INFO error that begins with "3" is left out).
bool DownloadFileAU(const TAgentSettings& settings, const TAgentState& state, const std::string& location,
                    const std::string& fileName, TAgentFile kind, std::string& errorText);

// A box of the agent in the caption's font, with the button texts and character set of the
// ORIGINAL file; true on Yes for a question, true for the other kinds.
bool ShowAgentBox(const TAgentBox& box, const TAgentSettings& settings);
