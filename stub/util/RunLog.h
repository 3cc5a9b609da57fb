// The run log "X_" + program name + ".log" in the program's folder: one time-stamped line per
// call while enabled; a line that cannot be written is lost silently.
#pragma once

#include <string>
#include <string_view>

void SetRunLogEnabled(bool enabled);
void WriteRunLog(std::string_view message);
std::string RunLogPath();
void SetRunLogIndent(std::string_view indent);
