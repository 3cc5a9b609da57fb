#include "StatusWindow.h"

#include "TestWindow.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The position of the main bar and of the activity bar, in the order the controls were made.
std::pair<int, int> BarPositions(HWND window)
{
    const HWND main = FindWindowExA(window, nullptr, PROGRESS_CLASSA, nullptr);
    const HWND activity = FindWindowExA(window, main, PROGRESS_CLASSA, nullptr);
    return {static_cast<int>(SendMessageA(main, PBM_GETPOS, 0, 0)),
            static_cast<int>(SendMessageA(activity, PBM_GETPOS, 0, 0))};
}

// Each case starts the bars at position 1 of 0 ... 6, then steps them by the given counts (0 is a
// single step, as the extraction sends it).
TEST(StatusWindow, StepsMoveBothBars)
{
    const struct {
        const char* name;
        std::vector<int> steps;
        std::pair<int, int> positions;
    } cases[] = {
        {"single steps", {0, 0}, {3, 2}},
        {"steps gathered into one event", {1, 4}, {6, 5}},
        {"the activity bar starts again after 5", {3, 3, 2}, {6, 2}},
        // More blocks than announced.
        {"a full main bar stays full", {5, 0, 4}, {6, 4}},
    };
    TestWindow window("StatusWindowTestWindow", DefWindowProcA, TestWindow::TopLevel);
    CreateStatusControls(window.Get(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressCallback(0, 0, 6, 1, 1, "");
        for (const int count : c.steps)
            ProgressCallback(1, 0, 0, 0, count, "");
        EXPECT_EQ(BarPositions(window.Get()), c.positions);
    }
    ReleaseStatusControls();
}

} // namespace
