// A stand-in shell handler for the dialog tests: appends its arguments, one line per
// start, to the file named by its first argument.
#include <windows.h>

#include <cstdio>
#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const char* line = GetCommandLineA();
    // The first argument is the log file, quoted.
    const char* start = std::strchr(line, '"');
    start = start ? std::strchr(start + 1, '"') : nullptr;  // end of the program name
    start = start ? std::strchr(start + 1, '"') : nullptr;  // the log file
    const char* end = start ? std::strchr(start + 1, '"') : nullptr;
    if (!end)
        return 1;
    char path[MAX_PATH] = {};
    const size_t n = static_cast<size_t>(end - start - 1);
    if (n >= sizeof path)
        return 1;
    std::memcpy(path, start + 1, n);
    FILE* f = std::fopen(path, "ab");
    if (!f)
        return 1;
    std::fprintf(f, "%s\n", end + 1);
    return std::fclose(f) == 0 ? 0 : 1;
}
