#include "Stub.h"

int main() { return ProgramStart(MakeStubRole); }
