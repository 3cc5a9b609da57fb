// Decompression of the package's file records: zlib streams (two-byte header, deflate data,
// Adler-32, 15-bit window). A record is inflated as it is read, piece by piece, so neither its
// compressed nor its decompressed bytes are ever held whole.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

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
    // False once zlib has reported an error: the stream is damaged and takes no more input.
    bool Feed(std::string_view input, const Sink& sink);
    // Call once all input was fed: false when the stream did not end or was damaged.
    bool Finish();
    bool Finished() const { return finished_; }
    // zlib's message for the damage that stopped the stream ("data error", "buffer error"...);
    // null while there is none. zlib's texts are static.
    const char* Error() const { return error_; }

private:
    struct Stream;
    bool Fail(int status);

    std::unique_ptr<Stream> stream_;
    std::function<void()> between_;
    bool finished_ = false;
    const char* error_ = nullptr;
};
