// A slow disk for the program's tests: loaded ahead of the C library (LD_PRELOAD), it makes every
// fsync take SLOW_FSYNC_MS milliseconds longer; with SLOW_FSYNC_FROM, only once the file it names
// exists (the start's own saves go at a quick disk's pace).
#include <cstdlib>
#include <ctime>

#include <dlfcn.h>
#include <unistd.h>

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (const char* from = std::getenv("SLOW_FSYNC_FROM"); from != nullptr && access(from, F_OK) != 0)
        return real(fd);
    if (const char* delay = std::getenv("SLOW_FSYNC_MS"))
    {
        const long ms = std::strtol(delay, nullptr, 10);
        timespec wait{ms / 1000, (ms % 1000) * 1000000};
        // Slept through any signal, as a disk does not answer sooner for one.
        while (ms > 0 && nanosleep(&wait, &wait) != 0)
        {
        }
    }
    return real(fd);
}
