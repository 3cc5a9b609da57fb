#include "KProgBar.h"

#include "UtilsWin.h"

namespace {

// The waiting messages dispatched, without a sleep: a download steps the object after every
// block, and a sleep per step would cap the transfer far below what the line carries.
void MessagePause() { DispatchPendingMessages(); }

} // namespace

TProgBar::TProgBar(ProgressObserver observer) : observer_(observer) {}

TProgBar::~TProgBar() { Finish(); }

void TProgBar::Notify(int event, int maximum, int position, int step, const std::string& text)
{
    MessagePause();
    if (observer_)
        observer_(event, 0, maximum, position, step, text);
    MessagePause();
}

void TProgBar::Start(int position, int total) { Notify(0, total, position, 1, {}); }

void TProgBar::Step(const std::string& text) { Notify(1, 0, 0, 0, text); }

void TProgBar::Step(const std::string& text, int count) { Notify(1, 0, 0, count, text); }

void TProgBar::Caption(const std::string&) { MessagePause(); }

void TProgBar::Finish() { Notify(0, 0, 0, 1, {}); }
