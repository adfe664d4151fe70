// A GameApp whose display the test decides, over the shell tests' engine core, in an installation
// folder that the test writes: its start-up scripts, string table and resource script.
#pragma once

#include "src/Base/GameApp/GameApp.h"
#include "Brackwen/Engine/Application/tests/ShellTestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

class CTestGameApp : public GameApp
{
public:
    // The save folder GameApp found, before the test moved it into its own scratch folder.
    std::string foundSaveFolder;

    explicit CTestGameApp(const std::string& save)
    {
        foundSaveFolder = m_saveFolder;
        m_saveFolder = save;
    }

protected:
    void GetWorkArea(int& width, int& height) const override
    {
        width = 1920;
        height = 1080;
    }
    bool DisplayModeExists(int width, int height) const override { return width == 1024 && height == 768; }
};

inline std::string GameAppScratch(const std::string& name)
{
    const char* tmp = std::getenv("ORB_TEST_TMP");
    return std::string(tmp ? tmp : "/tmp") + "/" + name;
}

// Makes the folder, with its data/Scripts, data/text and data/Resource, the working folder.
inline void EnterInstallation(const std::string& folder)
{
    std::filesystem::remove_all(folder);
    for (const char* sub : {"/data/Scripts", "/data/text", "/data/Resource", "/save/data"})
        std::filesystem::create_directories(folder + sub);
    std::filesystem::current_path(folder);
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
