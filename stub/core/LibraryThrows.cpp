// The C++ library's own failure reports (a string or vector grown past its maximum, an index out
// of range, memory exhausted), raised for packstub without the library's error types: those keep
// their text in the library's old reference-counted strings, which would put a second string
// implementation of some 40 KB into every shipped setup. Each report is still an exception that
// carries the library's text and unwinds as before; packstub catches std::exception only.
#include <cstddef>
#include <cstdarg>
#include <exception>
#include <new>
#include <typeinfo>

namespace {

class LibraryError : public std::exception {
public:
    explicit LibraryError(const char* text) : text_(text ? text : "") {}
    const char* what() const noexcept override { return text_; }

private:
    const char* text_;   // the library passes literals
};

// A report whose text the library builds with %s and %zu, as its own formatter does.
class FormattedLibraryError : public std::exception {
public:
    FormattedLibraryError(const char* format, std::va_list args)
    {
        std::size_t n = 0;
        const auto put = [&](char c) {
            if (n + 1 < sizeof text_)
                text_[n++] = c;
        };
        for (const char* p = format; *p; ++p) {
            if (*p != '%') {
                put(*p);
            } else if (p[1] == 's') {
                for (const char* s = va_arg(args, const char*); *s; ++s)
                    put(*s);
                ++p;
            } else if (p[1] == 'z' && p[2] == 'u') {
                PutNumber(va_arg(args, std::size_t), put);
                p += 2;
            } else {
                put(*p);
                if (p[1] == '%')
                    ++p;
            }
        }
        text_[n] = '\0';
    }
    const char* what() const noexcept override { return text_; }

private:
    template <class Put> static void PutNumber(std::size_t value, const Put& put)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value);
        while (count)
            put(digits[--count]);
    }

    char text_[256];
};

}

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* text) { throw LibraryError(text); }
void __throw_domain_error(const char* text) { throw LibraryError(text); }
void __throw_invalid_argument(const char* text) { throw LibraryError(text); }
void __throw_length_error(const char* text) { throw LibraryError(text); }
void __throw_out_of_range(const char* text) { throw LibraryError(text); }
void __throw_runtime_error(const char* text) { throw LibraryError(text); }
void __throw_range_error(const char* text) { throw LibraryError(text); }
void __throw_overflow_error(const char* text) { throw LibraryError(text); }
void __throw_underflow_error(const char* text) { throw LibraryError(text); }

void __throw_out_of_range_fmt(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    FormattedLibraryError error(format, args);
    va_end(args);
    throw error;
}

}
