// The status window as the rest of the program sees it: its status line, its main progress bar
// and activity bar. The window itself (its class, its
// timer and the message loop) belongs to the program start; every other module shows, hides and
// fills it through these calls.
#pragma once

#include "KProgBar.h"

#include <windows.h>

#include <string>

// Makes the controls of the window just created; charset decides the reading order.
void CreateStatusControls(HWND window, int charset);
// The status line's font goes with the window.
void ReleaseStatusControls();

HWND MainWindow();
void ShowMainWindow(bool show);
void ShowActivityBar(bool show);

// The status line's text in the font face, character set and size (points); character sets 177
// and 178 read right to left, right-aligned.
void SetStatusText(const std::string& text, const std::string& fontName, int charset, int fontSize);

// The progress procedure of the extraction and of downloads: event 0 sets the main bar's range
// 0 to maximum with position and step and resets the activity bar; event 1 steps both, step times
// (once when step is 0). A full main bar stays full.
void ProgressCallback(int event, int second, int maximum, int position, int step, const std::string& text);
// The download progress object, made on first use with ProgressCallback as its observer.
TProgBar& DownloadProgress();

// From now on the shell's "QueryCancelAutoPlay" is answered with 1 (no AutoPlay of a new disk).
void AnswerQueryCancelAutoPlay();
bool AnswersQueryCancelAutoPlay();
