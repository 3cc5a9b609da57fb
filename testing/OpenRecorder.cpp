// Test fixture: a stand-in web browser. Registered as the open command of web addresses, it
// appends the address it was given to a file, one line each.
//
//   openrecorder.exe OUTFILE ADDRESS
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    FILE* out = std::fopen(argv[1], "ab");
    if (!out)
        return 1;
    std::fprintf(out, "%s\n", argv[2]);
    std::fclose(out);
    return 0;
}
