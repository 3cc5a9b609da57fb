#include "RunTimeDir.h"

#include <array>

namespace {

const std::string NotResolved = "*";

std::array<std::string, 8> resolved = {NotResolved, NotResolved, NotResolved, NotResolved,
                                       NotResolved, NotResolved, NotResolved, NotResolved};

} // namespace

std::string RunTimeDir(int slot)
{
    if (slot < 1 || slot > static_cast<int>(resolved.size()))
        return {};
    std::string& cached = resolved[static_cast<std::size_t>(slot - 1)];
    // No slot is ever told where its folder lies, so each resolves to the empty text.
    if (cached == NotResolved)
        cached.clear();
    return cached;
}
