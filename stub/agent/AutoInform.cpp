#include "AutoInform.h"

#include "AgentCommands.h"
#include "InformLayout.h"
#include "PackageTokens.h"
#include "Utils.h"

namespace {

const std::string LogName = "PerformAutoInform() - ";

std::optional<std::string> FetchedDocument(TInformHost& host, const std::string& fileName)
{
    host.Debug(" ==== PerformAutoInform-2 ====");
    host.SetAgentStatus(AgentFetchingFile);
    host.Notify(NotifyUpdateFile, StepStarts);
    const bool fetched = host.FetchInformFile(host.Settings().Read(Keys::DownloadURL_UPDATE), fileName);
    host.Notify(NotifyUpdateFile, StepEnds);
    if (!fetched)
        return std::nullopt;
    host.Debug(" ==== PerformAutoInform-3 ====");
    // An unreadable file reads as an empty text: no document, so only a link can inform.
    const std::optional<std::string> text = host.ReadAgentFile(fileName);
    if (!text)
        host.RunLog(LogName + "the INFORM file cannot be read: " + fileName);
    return SplitInformDocument(text.value_or("")).body;
}

TInformWindowRequest WindowRequestOf(const TAgentSettings& settings, std::string document)
{
    return {
        .caption = settings.MessageText("s34"),
        .buttonText = settings.MessageText("s35"),
        .document = std::move(document),
        .link = "",
        .width = settings.Read(Keys::AutoInformW),
        .height = settings.Read(Keys::AutoInformH),
        .fontName = settings.Read(Keys::FontName),
        .fontSize = settings.Read(Keys::FontSize),
        .charSet = settings.Read(Keys::CharSet),
    };
}

// The name the INFORM file is fetched and read under; nothing when the INFO file names none or
// names it in a form that is refused.
std::optional<std::string> InformFileName(TInformHost& host)
{
    const TAgentSettings& settings = host.Settings();
    const std::string value = settings.Read(Keys::NameOfInformFile);
    if (settings.Read(Keys::DownloadURL_UPDATE).empty() || value.empty())
        return std::nullopt;
    const std::optional<std::string> name = InformFileNameOf(value);
    if (!name)
        host.RunLog(LogName + "NameOfInformFile refused, not a plain file name: " + value);
    return name;
}

} // namespace

bool InformUser(TInformHost& host, TInformWindowRequest request, const std::string& linkValue)
{
    TInformLink link = InformLinkOf(linkValue);
    if (!link.refusal.empty())
        host.RunLog(LogName + "DownloadURL_INFORM refused, " + link.refusal);
    request.link = std::move(link.link);
    if (request.document.empty() && !request.link.empty()) {
        host.OpenLink(request.link);
        return true;
    }
    return !request.document.empty() && host.ShowInformWindow(request);
}

bool PerformAutoInform(TInformHost& host)
{
    host.RunLog(LogName + "START ");
    host.Debug(" ==== PerformAutoInform-1 ====");
    bool informed = false;
    if (const std::optional<std::string> fileName = InformFileName(host)) {
        if (std::optional<std::string> document = FetchedDocument(host, *fileName)) {
            const TAgentSettings& settings = host.Settings();
            informed = InformUser(host, WindowRequestOf(settings, std::move(*document)),
                                  settings.Read(Keys::DownloadURL_INFORM));
            if (informed)
                settings.Write(Keys::VersionOriginal, settings.Read(Keys::VersionNew));
            host.Debug(" ==== PerformAutoInform-4 ====");
        }
    }
    host.RunLog(LogName + "END " + BoolText(informed));
    return informed;
}
