#include "SetupShortcuts.h"

#include "Files.h"

namespace {

void DeleteShortcutWhen(const TSettings& settings, const TSwitchKey& remove, const std::string& link)
{
    if (settings.Read(remove) && !link.empty() && FileExists(link))
        DeleteFileA(link.c_str());
}

} // namespace

void TSetupShortcuts::BeforeEngine()
{
    startUpLink_ = settings_.Read(Keys::StartUpLink);
    updateLink_ = settings_.Read(Keys::CheckforNewUpdateLink);
}

void TSetupShortcuts::Completed()
{
    DeleteShortcutWhen(settings_, Keys::RemoveStartUpShortcut, startUpLink_);
    DeleteShortcutWhen(settings_, Keys::RemoveCheckForNewUpdateShortcut, updateLink_);
}
