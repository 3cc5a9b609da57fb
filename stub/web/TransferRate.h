// The line a download's progress display shows (the amount received and the total, followed by
// the rate over the last four blocks), and the check that what a server delivered is an HTML
// error page rather than the file that was asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A millisecond tick count that wraps at 2^32, as the system's tick counter does.
using TTickClock = std::function<std::uint32_t()>;

class TBytesRate {
public:
    // The megabyte display wins over the kilobyte display; without either, amounts are bytes.
    TBytesRate(bool kilobyteDisplay, bool megabyteDisplay, TTickClock clock);

    // "8192/100000 Bytes", "1,205.6/1,953.1 KB" or "0.0/19.1 MB", with "   -   12.50 KB/Sec"
    // once a rate is known. Records the block like RateText.
    std::string AmountText(std::uint64_t total, std::uint64_t received, std::uint32_t blockBytes);
    // Records one block. The rate needs five blocks and is recomputed at most every 500 ms; in
    // between, and before the first computation (empty), the last one is returned.
    std::string RateText(std::uint32_t blockBytes);

private:
    static constexpr int Window = 5;

    std::string Amount(std::uint64_t total, std::uint64_t received) const;

    TTickClock clock_;
    bool kilobyteDisplay_;
    bool megabyteDisplay_;
    std::uint32_t ticks_[Window] = {};
    std::uint32_t bytes_[Window] = {};
    std::string rateText_;
    std::uint32_t lastRateUpdate_ = 0;
};

// Only the first bytes of a delivery are looked at.
constexpr std::size_t ErrorPageProbeSize = 1000;

// A title holding "404", or the html, head and title tags in this order, within the first
// ErrorPageProbeSize bytes (letter case ignored).
bool IsErrorPage(std::string_view content);

// The marked-up text that tells the user the address delivered an error page.
std::string ErrorPageText(std::string_view url);

// Sets message to ErrorPageText(url) for an error page; otherwise to fallback unless that is
// empty, in which case message stays as it was.
void ErrorPageMessage(std::string_view content, std::string_view url, std::string_view fallback,
                      std::string& message);
