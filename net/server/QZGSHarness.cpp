// qzgs_harness PORT KEY [option=value...]: runs a game server from QZGServer.dll until
// its standard input ends or reads "stop". Options: clients, join, frame, stall,
// grace (ms), queue (bytes). Prints "ready PORT" once listening.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// These types must match the exports exactly, as GetProcAddress checks nothing but the name.
typedef bool (*CreateFn)(unsigned short, const char*);
typedef void (*ShutdownFn)();
typedef bool (*SetLimitFn)(int, int);

// Gives null when the export is missing; main tests all three before it calls one.
template <class F>
F Bind(HMODULE dll, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: qzgs_harness PORT KEY [option=value...]\n");
        // Exit code 2 means bad arguments, 1 a library that could not be loaded or a server that
        // did not start.
        return 2;
    }
    HMODULE dll = LoadLibraryA("QZGServer.dll");
    if (!dll) {
        std::fprintf(stderr, "QZGServer.dll not loaded\n");
        return 1;
    }
    // The two C++ exports are looked up by mangled names, which encode the parameter types, so a
    // changed signature needs a new name here. QZGS_SetLimit is extern "C" and keeps its plain
    // name.
    CreateFn create = Bind<CreateFn>(dll, "_Z11QZGS_CreatetPKc");
    ShutdownFn shutdownFn = Bind<ShutdownFn>(dll, "_Z13QZGS_Shutdownv");
    SetLimitFn setLimit = Bind<SetLimitFn>(dll, "QZGS_SetLimit");
    if (!create || !shutdownFn || !setLimit) {
        std::fprintf(stderr, "exports missing\n");
        FreeLibrary(dll);
        return 1;
    }
    // The position in this list is the number given to QZGS_SetLimit, so the order must follow
    // QZGSLimitEnum.
    static const char* const names[] = {"clients", "join", "frame", "stall", "grace", "queue"};
    for (int i = 3; i < argc; ++i) {
        const char* eq = std::strchr(argv[i], '=');
        int which = -1;
        // Both tests are needed: strncmp alone would let "cl=5" match "clients". An argument
        // without '=' skips the loop and is refused.
        for (int k = 0; eq && k < 6; ++k)
            if (std::strncmp(argv[i], names[k], static_cast<size_t>(eq - argv[i])) == 0 &&
                std::strlen(names[k]) == static_cast<size_t>(eq - argv[i]))
                which = k;
        if (which < 0 || !setLimit(which, std::atoi(eq + 1))) {
            std::fprintf(stderr, "bad option %s\n", argv[i]);
            FreeLibrary(dll);
            return 2;
        }
    }
    const int port = std::atoi(argv[1]);
    if (!create(static_cast<unsigned short>(port), argv[2])) {
        std::fprintf(stderr, "QZGS_Create failed on port %d\n", port);
        FreeLibrary(dll);
        return 1;
    }
    std::printf("ready %d\n", port);
    // Output to a pipe is buffered, so without the flush a waiting parent would not see the line
    // yet.
    std::fflush(stdout);
    char line[64];
    // fgets gives null at the end of input, which stops the server just as the stop line does.
    while (std::fgets(line, sizeof line, stdin))
        if (std::strncmp(line, "stop", 4) == 0)
            break;
    shutdownFn();
    FreeLibrary(dll);
    std::printf("stopped\n");
    return 0;
}
