// The new-version inform window on Win32, and the parts of the inform run's system that do not
// belong to the agent's update cycle: debug and log lines, the agent folder's files, the browser
// and the window. The agent role derives its host from TWinInformHost and adds the settings, its
// status, its notifications and the fetch of the INFORM file.
#pragma once

#include "AutoInform.h"

#include <windows.h>

// Shows the window, owned by owner, and returns once it has been closed; false when it could not
// be created. One window at a time, on the calling thread.
bool ShowInformWindow(HWND owner, const TInformWindowRequest& request);

class TWinInformHost : public TInformHost {
public:
    // owner: the agent's main window, owner of the inform window.
    explicit TWinInformHost(HWND owner) : owner_(owner) {}

    void Debug(const std::string& text) override;
    void RunLog(const std::string& text) override;
    std::optional<std::string> ReadAgentFile(const std::string& fileName) override;
    void OpenLink(const std::string& link) override;
    bool ShowInformWindow(const TInformWindowRequest& request) override;

private:
    HWND owner_;
};
