// Scratch files for the fuzz targets.
#include "fuzz/FuzzSupport.h"

#include "Brackwen/Core/GameLog.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzz {

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        const char* root = std::getenv("ORB_TEST_TMP");
        std::string path = std::string(root ? root : std::filesystem::temp_directory_path().string()) + "/fuzz-" +
                           std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::string WriteInput(const uint8_t* data, size_t size, const std::string& name)
{
    const std::string path = ScratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void QuietGameLog()
{
    GetGameLog()->SetFile(ScratchFolder() + "/game-log.html");
}

} // namespace fuzz
