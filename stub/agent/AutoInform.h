// Inform mode: the agent installs nothing; it fetches a short document about the new release and
// shows it, or sends the user straight to the release's web page. Once the user has been
// informed, the installed version is moved on so the release is not announced again.
//
// Everything that touches the system goes through TInformHost: the agent role implements the
// fetch of the INFORM file and its notifications, StubInformDlg the window and the shell.
#pragma once

#include "AgentState.h"

#include <cstdint>
#include <optional>
#include <string>

// What the inform window shows; the link is already trimmed and accepted.
struct TInformWindowRequest {
    std::string caption;
    std::string buttonText;
    std::string document;
    std::string link;
    std::int32_t width, height;
    std::string fontName;
    std::int32_t fontSize;
    std::int32_t charSet;
};

class TInformHost {
public:
    virtual ~TInformHost() = default;

    virtual const TAgentSettings& Settings() const = 0;
    // A debug line after the process id; a run log line.
    virtual void Debug(const std::string& text) = 0;
    virtual void RunLog(const std::string& text) = 0;
    virtual void SetAgentStatus(std::int32_t status) = 0;
    virtual void Notify(std::int32_t code, std::int64_t value) = 0;

    // Fetches the INFORM file fileName from location into the agent's folder (DownloadFileAU of
    // the INFORM kind); true when it arrived and carries the agent's token.
    virtual bool FetchInformFile(const std::string& location, const std::string& fileName) = 0;
    // The whole text of the file fileName in the agent's folder; nothing when it cannot be read.
    virtual std::optional<std::string> ReadAgentFile(const std::string& fileName) = 0;

    // Opens the link in the user's web browser; a failure is not reported.
    virtual void OpenLink(const std::string& link) = 0;
    // Shows the inform window and returns once it has been closed; false when it could not be
    // shown at all.
    virtual bool ShowInformWindow(const TInformWindowRequest& request) = 0;
};

// True when the document was shown or the link was opened; only then VersionOriginal becomes the
// INFO file's VersionNew.
bool PerformAutoInform(TInformHost& host);

// The inform entry: opens the link when there is no document, shows the window when there is
// one; false when neither. The link's refusal, if any, goes to the run log.
bool InformUser(TInformHost& host, TInformWindowRequest request, const std::string& linkValue);
