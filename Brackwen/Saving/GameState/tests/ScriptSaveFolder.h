// Test support: a scratch save folder that the scripts' state files are kept in while it lives.
#pragma once

#include "Brackwen/Saving/GameState/GameState.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class CScriptSaveFolder
{
public:
    // The folder is made empty; its path ends in "/".
    explicit CScriptSaveFolder(const std::string& name)
        : m_path((std::filesystem::path(std::getenv("ORB_TEST_TMP")) / name).string() + "/")
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        Brackwen::SetSaveFolderSource([path = m_path] { return path; });
    }
    ~CScriptSaveFolder() { Brackwen::SetSaveFolderSource(nullptr); }

    const std::string& GetSavePath() const { return m_path; }

private:
    std::string m_path;
};
