// The new-version inform window without the system: where its parts go for a client size, which
// faces its fonts take, and which values from the network it accepts: the INFORM file's name and
// the link its button opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TInformRect {
    int x, y, width, height;
    bool operator==(const TInformRect&) const = default;
};

// The footer (separator line, footer strip and button) takes the bottom 43 pixels, and exists
// only with a link.
struct TInformLayout {
    TInformRect text;
    TInformRect button;
    TInformRect separator;
    TInformRect footer;
};
constexpr int InformFooterHeight = 43;
TInformLayout InformLayoutOf(int clientWidth, int clientHeight, bool withLink);

// The window's place on a screen of the given size: centred.
TInformRect InformWindowRect(int screenWidth, int screenHeight, int width, int height);

// The document's face: "Verdana" stands in for the default "Tahoma" (and for no face); any other
// face is kept. The button always takes the face as given.
std::string InformTextFace(std::string_view fontName);
constexpr int InformTextCellHeight = 15;

// The link the button opens, trimmed of blanks and control characters. Only web addresses
// ("http://" or "https://") are accepted: the shell opens whatever it is given, so a "file:" link
// or a program path from the network would start anything on the user's disk.
struct TInformLink {
    std::string link;     // empty when there is none or it was refused
    std::string refusal;  // why a non-empty value was refused; empty otherwise
};
TInformLink InformLinkOf(std::string_view value);

// The name under which the INFORM file is fetched and read in the agent's folder: the value's
// file-name part, so that a path from the network never points elsewhere on the disk; nothing
// when that part is not a plain file name.
std::optional<std::string> InformFileNameOf(std::string_view value);
