#include "TransferRate.h"

#include "Utils.h"

#include <utility>

namespace {

constexpr std::uint32_t RateUpdateIntervalMs = 500;

// Moves every entry one place toward the start and stores value last.
template <typename T, std::size_t N>
void Shift(T (&window)[N], T value)
{
    for (std::size_t i = 0; i + 1 < N; ++i)
        window[i] = window[i + 1];
    window[N - 1] = value;
}

std::string RateFigure(std::uint64_t bytes, std::uint32_t elapsedMs)
{
    return FixedDecimals(static_cast<double>(bytes) / (elapsedMs / 1000.0) / 1024.0, 2);
}

std::string Units(std::uint64_t value, std::int64_t unit)
{
    return FormatSize(static_cast<std::int64_t>(value), unit, true, true);
}

} // namespace

TBytesRate::TBytesRate(bool kilobyteDisplay, bool megabyteDisplay, TTickClock clock)
    : clock_(std::move(clock)), kilobyteDisplay_(kilobyteDisplay), megabyteDisplay_(megabyteDisplay)
{
}

std::string TBytesRate::RateText(std::uint32_t blockBytes)
{
    const std::uint32_t now = clock_();
    Shift(ticks_, now);
    Shift(bytes_, blockBytes);
    // The four newest blocks, over the time since the block before them.
    const std::uint32_t elapsed = now - ticks_[0];
    const std::uint64_t bytes = std::uint64_t{bytes_[1]} + bytes_[2] + bytes_[3] + bytes_[4];
    if (ticks_[0] != 0 && elapsed != 0 && now - lastRateUpdate_ > RateUpdateIntervalMs) {
        lastRateUpdate_ = now;
        rateText_ = RateFigure(bytes, elapsed);
    }
    return rateText_;
}

std::string TBytesRate::Amount(std::uint64_t total, std::uint64_t received) const
{
    if (megabyteDisplay_)
        return Units(received, 1048576) + "/" + Units(total, 1048576) + " MB";
    if (kilobyteDisplay_)
        return Units(received, 1024) + "/" + Units(total, 1024) + " KB";
    return std::to_string(received) + "/" + std::to_string(total) + " Bytes";
}

std::string TBytesRate::AmountText(std::uint64_t total, std::uint64_t received, std::uint32_t blockBytes)
{
    const std::string amount = Amount(total, received);
    const std::string rate = RateText(blockBytes);
    return rate.empty() ? amount : amount + "   -   " + rate + " KB/Sec";
}

bool IsErrorPage(std::string_view content)
{
    const std::string_view head = content.substr(0, ErrorPageProbeSize);
    const auto pos = [head](std::string_view part) { return PosIgnoreCase(part, head); };
    const std::size_t titleOpen = pos("<TITLE"), code = pos("404"), titleClose = pos("</TITLE>");
    const bool titleWith404 = 0 < titleOpen && titleOpen < code && code < titleClose;
    const std::size_t html = pos("<HTML>"), headTag = pos("<HEAD>"), title = pos("<TITLE>");
    const bool htmlPage = 0 < html && html < headTag && headTag < title && title < titleClose;
    return titleWith404 || htmlPage;
}

std::string ErrorPageText(std::string_view url)
{
    return "<B>404 File Not Found...</B><P><P>URL:  " + std::string(url) + "." +
           "<P><P>Please make sure the file is available and access is allowed to this file.";
}

void ErrorPageMessage(std::string_view content, std::string_view url, std::string_view fallback, std::string& message)
{
    if (IsErrorPage(content))
        message = ErrorPageText(url);
    else if (!fallback.empty())
        message = fallback;
}
