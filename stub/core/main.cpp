#include "Stub.h"

#include <cstdlib>

// The library's own handler for an exception that nobody catches prints the exception's type
// with a name demangler of some 46 KB; this program has no console to print to, so it ends at once.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}

int main() { return ProgramStart(MakeStubRole); }
