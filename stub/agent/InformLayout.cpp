#include "InformLayout.h"

#include "PackageLayout.h"
#include "PathText.h"
#include "Utils.h"

namespace {

constexpr int TextLeft = 3;
constexpr int ButtonWidth = 160;
constexpr int ButtonHeight = 25;
constexpr int ButtonFromBottom = 33;

} // namespace

TInformLayout InformLayoutOf(int w, int h, bool withLink)
{
    const int footer = withLink ? InformFooterHeight : 0;
    return {
        .text = {TextLeft, 0, w - TextLeft, h - footer},
        .button = {(w - ButtonWidth) / 2, h - ButtonFromBottom, ButtonWidth, ButtonHeight},
        .separator = {0, h - InformFooterHeight, w, 1},
        .footer = {0, h - InformFooterHeight + 1, w, InformFooterHeight - 1},
    };
}

TInformRect InformWindowRect(int screenWidth, int screenHeight, int width, int height)
{
    return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

std::string InformTextFace(std::string_view fontName)
{
    return fontName.empty() || fontName == "Tahoma" ? "Verdana" : std::string(fontName);
}

TInformLink InformLinkOf(std::string_view value)
{
    std::string link = Trim(value);
    if (link.empty() || StartsWith("http://", link, true) || StartsWith("https://", link, true))
        return {std::move(link), ""};
    return {"", "not an http or https address: " + link};
}

std::optional<std::string> InformFileNameOf(std::string_view value)
{
    std::string name = FileNameOf(value);
    if (!IsPlainFileName(name))
        return std::nullopt;
    return name;
}
