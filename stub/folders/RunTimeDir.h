// The eight run-time folder slots behind "<RunTimeDir_1>" to "<RunTimeDir_8>". Each slot is
// resolved at its first use and keeps that result for the run.
#pragma once

#include <string>

// Slot 1 to 8; any other slot is the empty text.
std::string RunTimeDir(int slot);
