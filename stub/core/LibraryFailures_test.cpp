// The library's failure reports as packstub handles them: each ends the program with exit code 3
// instead of raising an exception that nothing would catch.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(LibraryFailures, EndTheProgramWithExitCode3)
{
    const std::string three = "abc";
    std::vector<char> chars;
    std::allocator<double> doubles;
    const std::function<void()> none;
    // More than any process can have; not a constant, which the compiler would refuse.
    const volatile std::size_t tooMuch = SIZE_MAX - 64;
    const struct {
        const char* what;
        std::function<void()> failure;
    } cases[] = {
        {"substr out of range", [&] { (void)three.substr(5); }},
        {"at out of range", [&] { (void)three.at(7); }},
        {"vector grown past its maximum", [&] { chars.reserve(chars.max_size() + 1); }},
        {"string grown past its maximum", [] { std::string s; s.resize(s.max_size() + 1); }},
        {"allocator asked for too much", [&] { doubles.deallocate(doubles.allocate(SIZE_MAX / 4), SIZE_MAX / 4); }},
        {"memory exhausted", [&] { ::operator delete(::operator new(tooMuch)); }},
        {"empty function called", [&] { none(); }},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(c.failure(), ::testing::ExitedWithCode(3), "");
    }
}

}
