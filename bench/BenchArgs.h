// A benchmark's numeric arguments: a whole number in its range, or a usage error.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>

// argv[index] as a whole number from `least` to `most`, or `fallback` when it is not given. Anything
// else (no number, trailing letters, out of the range) prints `usage` and exits with status 2.
inline int CountArgument(int argc, char** argv, int index, int fallback, int least, int most, const char* usage)
{
    if (index >= argc)
        return fallback;
    const char* text = argv[index];
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || value < least || value > most)
    {
        std::fprintf(stderr, "%s: \"%s\" is no whole number from %d to %d\nusage: %s\n", argv[0], text, least,
                     most, usage);
        std::exit(2);
    }
    return static_cast<int>(value);
}
