// Scratch folders, file texts and log reading for the engine-core tests.
#include "engine/tests/EngineTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

std::string Scratch(const std::string& name)
{
    // ORB_TEST_TMP must be set in the environment; every scratch folder lies under its engine
    // subfolder.
    std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/engine/" + name;
    // Removing first means each call starts empty, so files from an earlier run under the same
    // name never show up.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps bytes as written, so texts compare exactly; a file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

LogCapture::LogCapture(ORB& orb, const std::string& folderName) : m_path(Scratch(folderName) + "/app.log")
{
    // The engine writes its log to the fresh file, so Lines sees only what this engine logs from
    // now on.
    orb.System_SetStateString(ORB_LOGFILE, m_path.c_str());
}

std::vector<std::string> LogCapture::Lines() const
{
    std::vector<std::string> lines;
    // The whole file is read again on each call, so lines written since the last call are
    // included.
    std::istringstream in(ReadText(m_path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool LogCapture::Contains(const std::string& text) const
{
    // A substring match anywhere in any line; a log with no lines gives false.
    for (const std::string& line : Lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}
