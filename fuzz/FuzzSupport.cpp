// Scratch files for the fuzz targets, and the report of a harness that failed by itself.
#include "fuzz/FuzzSupport.h"

#include "Brackwen/Core/GameLog.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fuzz {

void HarnessFailed(const std::string& what)
{
    // stderr is flushed because _exit, unlike exit, does not flush stdio buffers; _exit also skips
    // the atexit handlers, libFuzzer's among them.
    std::fprintf(stderr, "fuzz harness failure (the harness itself, not the input): %s\n", what.c_str());
    std::fflush(stderr);
    _exit(HarnessFailureStatus);
}

const std::string& ScratchFolder()
{
    // A function-local static is made once, on first use, even when several threads call this; the
    // process id in the name keeps the folders of concurrent fuzz processes apart.
    static const std::string folder = [] {
        const char* root = std::getenv("ORB_TEST_TMP");
        // The error_code forms report failure here instead of throwing; create_directories
        // overwrites the code, so only its result is checked.
        std::error_code error;
        std::string path = std::string(root ? root : std::filesystem::temp_directory_path(error).string()) + "/fuzz-" +
                           std::to_string(getpid());
        std::filesystem::create_directories(path, error);
        if (error)
            HarnessFailed("cannot make the scratch folder " + path + ": " + error.message());
        return path;
    }();
    return folder;
}

void WriteInputAt(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The stream is closed before it is checked, so a failure while flushing the data also counts.
    out.close();
    if (!out)
        HarnessFailed("cannot write the input (" + std::to_string(size) + " bytes) to " + path);
}

std::string WriteInput(const uint8_t* data, size_t size, const std::string& name)
{
    const std::string path = ScratchFolder() + "/" + name;
    WriteInputAt(path, data, size);
    return path;
}

void QuietGameLog()
{
    GetGameLog()->SetFile(ScratchFolder() + "/game-log.html");
}

} // namespace fuzz
