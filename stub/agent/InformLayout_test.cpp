#include "InformLayout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    int w, h;
    bool withLink;
    TInformRect text, button, separator;
};

class InformLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(InformLayoutTest, PlacesTheControlsForTheClientSize)
{
    const LayoutCase& c = GetParam();
    const TInformLayout layout = InformLayoutOf(c.w, c.h, c.withLink);
    EXPECT_EQ(layout.text, c.text);
    EXPECT_EQ(layout.button, c.button);
    EXPECT_EQ(layout.separator, c.separator);
    EXPECT_EQ(layout.footer, (TInformRect{0, c.h - 42, c.w, 42}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, InformLayoutTest, testing::Values(
    // Without a link the text takes the whole client height.
    LayoutCase{352, 326, false, {3, 0, 349, 326}, {96, 293, 160, 25}, {0, 283, 352, 1}},
    LayoutCase{352, 326, true, {3, 0, 349, 283}, {96, 293, 160, 25}, {0, 283, 352, 1}},
    // An odd width: the division rounds toward zero.
    LayoutCase{601, 400, true, {3, 0, 598, 357}, {220, 367, 160, 25}, {0, 357, 601, 1}},
    // Narrower than the button: it hangs over both sides, still centred.
    LayoutCase{100, 50, true, {3, 0, 97, 7}, {-30, 17, 160, 25}, {0, 7, 100, 1}},
    LayoutCase{99, 50, true, {3, 0, 96, 7}, {-30, 17, 160, 25}, {0, 7, 99, 1}}));

TEST(InformWindowRect, CentresTheWindowOnTheScreen)
{
    EXPECT_EQ(InformWindowRect(1024, 768, 360, 360), (TInformRect{332, 204, 360, 360}));
    EXPECT_EQ(InformWindowRect(1025, 769, 360, 360), (TInformRect{332, 204, 360, 360}));
    // Larger than the screen: the division rounds toward zero on the negative side too.
    EXPECT_EQ(InformWindowRect(800, 600, 1001, 603), (TInformRect{-100, -1, 1001, 603}));
}

TEST(InformTextFace, VerdanaStandsInForTheDefaultFaceOnly)
{
    EXPECT_EQ(InformTextFace("Tahoma"), "Verdana");
    EXPECT_EQ(InformTextFace(""), "Verdana");
    EXPECT_EQ(InformTextFace("Arial"), "Arial");
    // The comparison is exact: another spelling is another face.
    EXPECT_EQ(InformTextFace("tahoma"), "tahoma");
    EXPECT_EQ(InformTextFace("MS PGothic"), "MS PGothic");
}

struct LinkCase {
    const char* value;
    const char* link;
    bool refused;
};

class InformLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(InformLinkTest, AcceptsTrimmedWebAddressesOnly)
{
    const LinkCase& c = GetParam();
    const TInformLink link = InformLinkOf(c.value);
    EXPECT_EQ(link.link, c.link);
    EXPECT_EQ(!link.refusal.empty(), c.refused) << link.refusal;
}

INSTANTIATE_TEST_SUITE_P(Values, InformLinkTest, testing::Values(
    LinkCase{"", "", false},
    LinkCase{" \t\r\n", "", false},
    LinkCase{"http://127.0.0.1/new.html", "http://127.0.0.1/new.html", false},
    LinkCase{"  \thttps://example.test/a b?x=1 \r\n", "https://example.test/a b?x=1", false},
    LinkCase{"HTTP://EXAMPLE.TEST/", "HTTP://EXAMPLE.TEST/", false},
    LinkCase{"file:///C:/windows/system32/calc.exe", "", true},
    LinkCase{"C:\\windows\\notepad.exe", "", true},
    LinkCase{"\\\\server\\share\\run.exe", "", true},
    LinkCase{"mailto:a@example.test", "", true},
    LinkCase{"javascript:alert(1)", "", true},
    LinkCase{"http:/one-slash", "", true},
    LinkCase{"xhttp://example.test", "", true}));

TEST(InformLinkOf, SaysWhichValueWasRefused)
{
    EXPECT_EQ(InformLinkOf(" file:///x ").refusal, "not an http or https address: file:///x");
}

struct NameCase {
    const char* value;
    const char* name;  // nullptr: refused
};

class InformFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(InformFileNameTest, KeepsThePlainFileNamePart)
{
    const NameCase& c = GetParam();
    const std::optional<std::string> name = InformFileNameOf(c.value);
    if (c.name == nullptr)
        EXPECT_FALSE(name) << *name;
    else
        EXPECT_EQ(name, std::optional<std::string>(c.name));
}

INSTANTIATE_TEST_SUITE_P(Values, InformFileNameTest, testing::Values(
    NameCase{"inform.txt", "inform.txt"},
    NameCase{"..\\..\\Users\\me\\secret.txt", "secret.txt"},
    NameCase{"C:\\Windows\\win.ini", "win.ini"},
    NameCase{"C:win.ini", "win.ini"},
    NameCase{"sub/inform.txt", "inform.txt"},
    NameCase{"", nullptr},
    NameCase{"C:\\Windows\\", nullptr},
    NameCase{"..", nullptr},
    NameCase{"inform?.txt", nullptr},
    NameCase{"inform|.txt", nullptr},
    NameCase{"inform.txt.", nullptr},
    NameCase{"con", nullptr},
    NameCase{"NUL.txt", nullptr},
    NameCase{"a\tb.txt", nullptr}));

} // namespace
