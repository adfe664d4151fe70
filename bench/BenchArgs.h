// A benchmark's arguments: what it takes, or a usage error.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

// Says what is wrong with the arguments and how the program is called; returns the status of a
// usage error, 2, for the program to end with before anything is measured.
inline int UsageError(const char* program, const std::string& what, const char* usage)
{
    std::fprintf(stderr, "%s: %s\nusage: %s\n", program, what.c_str(), usage);
    return 2;
}

// Ends the program with a usage error when it is given more than its first `most` arguments.
inline void MostArguments(int argc, char** argv, int most, const char* usage)
{
    if (argc - 1 > most)
        std::exit(UsageError(argv[0], "\"" + std::string(argv[most + 1]) + "\" is more than it takes", usage));
}

// True when `text` is a whole number, put in `value`.
inline bool WholeNumber(const char* text, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno != ERANGE;
}

// argv[index] as a whole number from `least` to `most`, or `fallback` when it is not given. Anything
// else (no number, trailing letters, out of the range) ends the program with a usage error.
inline int CountArgument(int argc, char** argv, int index, int fallback, int least, int most, const char* usage)
{
    if (index >= argc)
        return fallback;
    long value = 0;
    if (!WholeNumber(argv[index], value) || value < least || value > most)
        std::exit(UsageError(argv[0],
                             "\"" + std::string(argv[index]) + "\" is no whole number from " +
                                 std::to_string(least) + " to " + std::to_string(most),
                             usage));
    return static_cast<int>(value);
}
