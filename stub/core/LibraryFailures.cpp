// packstub is built without exceptions: their tables and run-time support were a third of every
// setup a user ships. The C++ library's own failure reports (a string or vector grown past its
// maximum, an index out of range, memory exhausted) therefore end the program at once, as they
// did before when nobody caught them: the library's text goes to the debugger's output and the
// program aborts (exit code 3). Where a size comes from outside, the code asks before it
// allocates; nothing else could have handled such a failure.
#include <windows.h>

#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void EndWithLibraryFailure(const char* text)
{
    OutputDebugStringA(text);
    std::abort();
}

}

namespace std {

void __throw_bad_exception() { EndWithLibraryFailure("bad_exception"); }
void __throw_bad_alloc() { EndWithLibraryFailure("bad_alloc"); }
void __throw_bad_array_new_length() { EndWithLibraryFailure("bad_array_new_length"); }
void __throw_bad_cast() { EndWithLibraryFailure("bad_cast"); }
void __throw_bad_typeid() { EndWithLibraryFailure("bad_typeid"); }
void __throw_bad_function_call() { EndWithLibraryFailure("bad_function_call"); }
void __throw_logic_error(const char* text) { EndWithLibraryFailure(text); }
void __throw_domain_error(const char* text) { EndWithLibraryFailure(text); }
void __throw_invalid_argument(const char* text) { EndWithLibraryFailure(text); }
void __throw_length_error(const char* text) { EndWithLibraryFailure(text); }
void __throw_out_of_range(const char* text) { EndWithLibraryFailure(text); }
void __throw_runtime_error(const char* text) { EndWithLibraryFailure(text); }
void __throw_range_error(const char* text) { EndWithLibraryFailure(text); }
void __throw_overflow_error(const char* text) { EndWithLibraryFailure(text); }
void __throw_underflow_error(const char* text) { EndWithLibraryFailure(text); }
// The format's arguments are left out: the text only says which check failed.
void __throw_out_of_range_fmt(const char* format, ...) { EndWithLibraryFailure(format); }

}

// The library's own operator new reports exhausted memory with bad_alloc, which alone would bring
// the exception runtime back; packstub installs no new-handler, so there is nothing to retry.
void* operator new(std::size_t size)
{
    if (void* block = std::malloc(size ? size : 1))
        return block;
    EndWithLibraryFailure("bad_alloc");
}
