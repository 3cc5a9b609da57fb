// Decompression of the package's file records: zlib streams (two-byte header, deflate data,
// Adler-32, 15-bit window). A record is inflated as it is read, piece by piece, so neither its
// compressed nor its decompressed bytes are ever held whole.
#pragma once

#include <functional>
#include <memory>
#include <exception>
#include <string>
#include <string_view>

// A damaged zlib stream; what() is zlib's message text for the status it reported. zlib's texts
// are static, so the error keeps the pointer: the library's error types would bring a second
// string implementation into the stub for this one text.
class EZLibError : public std::exception {
public:
    explicit EZLibError(const char* message) : message_(message ? message : "zlib error") {}
    const char* what() const noexcept override { return message_; }

private:
    const char* message_;
};

class TZLibInflater {
public:
    // Receives each piece of output as it is produced.
    using Sink = std::function<void(std::string_view piece)>;

    // between is called after every inflate round that did not end the stream, so that a
    // caller can keep its window responsive.
    explicit TZLibInflater(std::function<void()> between = {});
    ~TZLibInflater();
    TZLibInflater(const TZLibInflater&) = delete;
    TZLibInflater& operator=(const TZLibInflater&) = delete;

    // Inflates the next input bytes into sink. Bytes after the end of the stream are ignored.
    // EZLibError when zlib reports an error.
    void Feed(std::string_view input, const Sink& sink);
    // Call once all input was fed: EZLibError when the stream did not end.
    void Finish();
    bool Finished() const { return finished_; }

private:
    struct Stream;
    [[noreturn]] void Fail(int status);

    std::unique_ptr<Stream> stream_;
    std::function<void()> between_;
    bool finished_ = false;
};

// The whole output of one zlib stream; EZLibError when it is damaged or incomplete.
std::string Inflate(std::string_view data, const std::function<void()>& between = {});
