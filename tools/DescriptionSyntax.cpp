#include "DescriptionSyntax.h"

#include "Description.h"
#include "Utils.h"

#include <climits>

namespace fs = std::filesystem;

void DescriptionSyntax::ReadLines(const std::string& text)
{
    bool inSection = false;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        ++line_;
        const std::string line = Trim(std::string_view(text).substr(from, end - from));
        from = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                Fail("a section header ends with ']'");
            StartSection(Trim(line.substr(1, line.size() - 2)));
            inSection = true;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            Fail("expected 'key = value', found '" + line + "'");
        if (!inSection)
            Fail("'" + line + "' stands before the first section");
        Item(Trim(line.substr(0, eq)), UnquoteText(Trim(line.substr(eq + 1)), '"', false, true));
    }
}

void DescriptionSyntax::Fail(const std::string& message) const
{
    throw BuildError(name_ + ":" + std::to_string(line_) + ": " + message);
}

void DescriptionSyntax::FailFile(const std::string& message) const { throw BuildError(name_ + ": " + message); }

void DescriptionSyntax::CountSection(const std::string& header)
{
    const std::string mark = "[" + header + "]";
    if (seen_.find(mark) != std::string::npos)
        Fail("section " + mark + " appears twice");
    seen_ += mark;
}

bool DescriptionSyntax::Yes(const std::string& value) const
{
    const std::string v = AnsiUpperCase(value);
    if (v == "YES" || v == "1" || v == "TRUE" || v == "ON")
        return true;
    if (v == "NO" || v == "0" || v == "FALSE" || v == "OFF")
        return false;
    Fail("expected yes or no, found '" + value + "'");
}

std::uint64_t DescriptionSyntax::Size(const std::string& value) const
{
    std::string digits = value;
    std::uint64_t unit = 1;
    const std::string upper = AnsiUpperCase(value);
    if (!upper.empty() && (upper.back() == 'K' || upper.back() == 'M' || upper.back() == 'G')) {
        unit = upper.back() == 'K' ? 1024 : upper.back() == 'M' ? 1048576 : 1073741824;
        digits = Trim(value.substr(0, value.size() - 1));
    }
    const std::int64_t number = StrToInt64Def(digits, -1);
    if (number < 0 || static_cast<std::uint64_t>(number) > UINT64_MAX / unit)
        Fail("expected a size in bytes (a K, M or G suffix allowed), found '" + value + "'");
    return static_cast<std::uint64_t>(number) * unit;
}

std::int64_t DescriptionSyntax::Number(const std::string& value, std::int64_t low, std::int64_t high) const
{
    const bool digitsOnly = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    const std::int64_t number = digitsOnly && value.size() <= 18 ? StrToInt64Def(value, -1) : -1;
    if (number < low || number > high)
        Fail("expected a number from " + std::to_string(low) + " to " + std::to_string(high) + ", found '" + value + "'");
    return number;
}

fs::path DescriptionSyntax::Path(const std::string& value) const
{
    if (value.empty())
        Fail("a path is empty");
    const fs::path path(value);
    return path.is_absolute() ? path : base_ / path;
}
