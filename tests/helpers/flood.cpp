// A stand-in emulator that prints without end, to its standard output or, given "stderr", its error output,
// until it is ended.
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    FILE *out = stdout;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "stderr") == 0)
            out = stderr;
    static char line[65536];
    std::memset(line, 'x', sizeof line);
    for (;;)
        if (std::fwrite(line, 1, sizeof line, out) != sizeof line)
            return 1;
}
