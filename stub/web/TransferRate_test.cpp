#include "TransferRate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock that answers the given ticks in turn, the last one for ever after.
TTickClock Ticks(std::vector<std::uint32_t> ticks)
{
    return [ticks, next = std::size_t{0}]() mutable { return ticks[std::min(next++, ticks.size() - 1)]; };
}

TEST(TransferRate, AmountInBytesKilobytesAndMegabytes)
{
    const struct {
        bool kilobytes, megabytes;
        std::uint64_t total, received;
        const char* text;
    } cases[] = {
        {false, false, 100000, 8192, "8192/100000 Bytes"},
        {true, false, 2000000, 1234567, "1,205.6/1,953.1 KB"},
        {false, true, 20000000, 0, "0.0/19.1 MB"},
        {true, true, 20000000, 10485760, "10.0/19.1 MB"},
        // No announced length: all bits set.
        {false, true, 4294967295u, 24576, "0.0/4,096.0 MB"},
        // More than 4 GiB arrive from a server that announced none.
        {false, true, 4294967295u, 5368709120u, "5,120.0/4,096.0 MB"},
        {false, false, 5, 0, "0/5 Bytes"},
    };
    for (const auto& c : cases) {
        TBytesRate rate(c.kilobytes, c.megabytes, Ticks({0}));
        EXPECT_EQ(rate.AmountText(c.total, c.received, 8192), c.text) << c.text;
    }
}

// Each case records blocks of 8,192 bytes at the given ticks; rates lists the rate text after
// each block.
TEST(TransferRate, RateOverTheLastFourBlocks)
{
    const struct {
        const char* name;
        std::vector<std::uint32_t> ticks;
        std::vector<const char*> rates;
    } cases[] = {
        // 32,768 bytes in 400 ms; then kept for 500 ms; recomputed over the newest four blocks.
        {"steady", {1000, 1100, 1200, 1300, 1400, 1500, 1900, 1901},
         {"", "", "", "", "80.00", "80.00", "80.00", "53.24"}},
        {"a first tick of 0 waits for a sixth block", {0, 1000, 1100, 1200, 1300, 1400},
         {"", "", "", "", "", "80.00"}},
        {"no time passed", {5000, 5000, 5000, 5000, 5000}, {"", "", "", "", ""}},
        {"not yet 500 ms after the start", {100, 200, 300, 400, 500, 501},
         {"", "", "", "", "", "106.31"}},
        {"the tick counter wraps", {4294967096u, 4294967196u, 4, 104, 604}, {"", "", "", "", "39.80"}},
    };
    for (const auto& c : cases) {
        TBytesRate rate(false, false, Ticks(c.ticks));
        for (std::size_t i = 0; i < c.rates.size(); ++i)
            EXPECT_EQ(rate.RateText(8192), c.rates[i]) << c.name << ", block " << i + 1;
    }
}

TEST(TransferRate, AmountTextCarriesTheRateOnceKnown)
{
    TBytesRate rate(false, false, Ticks({1000, 1100, 1200, 1300, 1400}));
    for (int block = 1; block <= 4; ++block)
        EXPECT_EQ(rate.AmountText(100000, block * 8192u, 8192), std::to_string(block * 8192) + "/100000 Bytes");
    EXPECT_EQ(rate.AmountText(100000, 40960, 8192), "40960/100000 Bytes   -   80.00 KB/Sec");
}

TEST(TransferRate, RateCountsTheBytesOfEachBlock)
{
    // A failed read is recorded as a block of 0 bytes: 3 x 1,000 bytes + 0 in one second.
    TBytesRate rate(false, false, Ticks({1000, 1250, 1500, 1750, 2000}));
    for (const std::uint32_t bytes : {5000u, 1000u, 1000u, 1000u})
        rate.RateText(bytes);
    EXPECT_EQ(rate.RateText(0), "2.93");
}

TEST(TransferRate, ErrorPages)
{
    const std::string filler(990, 'x');
    const struct {
        const char* name;
        std::string content;
        bool errorPage;
    } cases[] = {
        {"title holding 404", "<title>404 Not Found</title>", true},
        {"title tag with attributes", "<TITLE lang=en>Error 404</TITLE>", true},
        {"html, head and title without a number", "<html><head><title>Moved</title></head>", true},
        {"the page nginx sends", "<html>\r\n<head><title>404 Not Found</title></head>\r\n<body>", true},
        {"404 after the closing tag", "<title>Not Found</title> 404", false},
        {"404 before the title", "404 <title>Not Found</title>", false},
        {"tags out of order", "<head><html><title>Moved</title>", false},
        {"no closing title", "<html><head><title>404", false},
        {"html tag with attributes", "<html lang=en><head><title>Moved</title>", false},
        {"closing title past the first 1,000 bytes", "<title>404" + filler + "</title>", false},
        {"closing title just inside the first 1,000 bytes", "<title>404" + filler.substr(0, 982) + "</title>",
         true},
        {"a setup file", std::string("MZ\x90\0\3\0\0\0", 8) + "404 <title>", false},
        {"empty", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsErrorPage(c.content), c.errorPage) << c.name;
}

TEST(TransferRate, ErrorPageMessage)
{
    const std::string page = "<title>404 Not Found</title>";
    const std::string url = "http://127.0.0.1:8080/Setup.exe";
    const std::string expected = "<B>404 File Not Found...</B><P><P>URL:  http://127.0.0.1:8080/Setup.exe."
                                 "<P><P>Please make sure the file is available and access is allowed to this file.";
    const struct {
        std::string content;
        const char* fallback;
        std::string message;
    } cases[] = {
        {page, "Teb Qgyjux Hrsrv!", expected},
        {page, "", expected},
        {"MZ setup", "Teb Qgyjux Hrsrv!", "Teb Qgyjux Hrsrv!"},
        {"MZ setup", "", "earlier text"},
    };
    for (const auto& c : cases) {
        std::string message = "earlier text";
        ErrorPageMessage(c.content, url, c.fallback, message);
        EXPECT_EQ(message, c.message) << c.content << " / " << c.fallback;
    }
}

} // namespace
