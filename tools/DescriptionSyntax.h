// The syntax that the builder's description files share: sections in brackets, "key = value"
// lines, comments, quoted values, and messages that name the file and line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class DescriptionSyntax {
public:
    DescriptionSyntax(const std::filesystem::path& baseFolder, const std::string& displayName)
        : base_(baseFolder), name_(displayName) {}
    virtual ~DescriptionSyntax() = default;

protected:
    // Hands every section header and item of text, in order, to the two below.
    void ReadLines(const std::string& text);
    virtual void StartSection(const std::string& header) = 0;
    virtual void Item(const std::string& key, const std::string& value) = 0;

    // A BuildError naming the file and the line being read.
    [[noreturn]] void Fail(const std::string& message) const;
    // A BuildError naming the file, for faults found after the last line.
    [[noreturn]] void FailFile(const std::string& message) const;

    // Fails when the same section was started before.
    void CountSection(const std::string& header);
    bool Yes(const std::string& value) const;
    std::uint64_t Size(const std::string& value) const;
    // A number from low to high.
    std::int64_t Number(const std::string& value, std::int64_t low, std::int64_t high) const;
    // Taken from the description's folder when relative.
    std::filesystem::path Path(const std::string& value) const;

private:
    std::filesystem::path base_;
    std::string name_;
    int line_ = 0;
    std::string seen_;
};
