// The library's failure reports as packstub raises them: caught as std::exception with the
// library's text, formatted where the library formats it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

template <class F> std::string TextOfFailure(F&& f)
{
    try {
        f();
    } catch (const std::bad_alloc&) {
        return "bad_alloc";
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

TEST(LibraryThrows, ReachCatchersOfStdExceptionWithTheLibrarysText)
{
    const std::string three = "abc";
    EXPECT_EQ(TextOfFailure([&] { (void)three.substr(5); }),
              "basic_string::substr: __pos (which is 5) > this->size() (which is 3)");
    EXPECT_EQ(TextOfFailure([&] { (void)three.at(7); }),
              "basic_string::at: __n (which is 7) >= this->size() (which is 3)");
    std::vector<char> v;
    EXPECT_EQ(TextOfFailure([&] { v.reserve(v.max_size() + 1); }), "vector::reserve");
    EXPECT_EQ(TextOfFailure([&] { std::string s; s.resize(s.max_size() + 1); }), "basic_string::_M_replace_aux");
    std::allocator<double> doubles;
    EXPECT_EQ(TextOfFailure([&] { doubles.deallocate(doubles.allocate(SIZE_MAX / 4), SIZE_MAX / 4); }), "bad_alloc");
}

}
