// A game manager over a scripted application shell, with the test's own save folder, app.ini
// and audio manager, and helpers to read and write the files the manager keeps.
#pragma once

#include "src/Base/GameManager/GameManager.h"
#include "Brackwen/Engine/Application/tests/ShellTestSupport.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class GameManagerFixture : public ShellFixture
{
protected:
    GameManagerFixture()
    {
        WriteSettings(true, false);
        application = MakeApplication();
        application->workAreaWidth = 1920;
        application->modes = {{1024, 768}};
        application->Init();
        // After Init, which would replace it; silent, as the test machine may have no sound.
        audio = &application->UseAudioManager(nullptr);
        orb.ClearRecording();
    }

    std::unique_ptr<CGameManager> MakeManager()
    {
        auto manager = std::make_unique<CGameManager>(application.get());
        manager->SetUsersFilePath("data\\users.xml");
        return manager;
    }

public:
    // Public for the damage functions of table cases.
    std::string UsersFile() const { return save + "data/users.xml"; }
    std::string StateFile(const std::string& name) const { return save + "data/" + name + "_state.xml"; }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

protected:
    static std::vector<std::string> Names(CGameManager& manager)
    {
        std::vector<std::string> names;
        for (const auto& player : manager.GetPlayers())
            names.push_back(player->name);
        return names;
    }
    static std::string CurrentName(const CGameManager& manager)
    {
        return manager.GetCurrPlayer() ? manager.GetCurrPlayer()->name : std::string("<none>");
    }

    std::unique_ptr<CTestApplication> application;
    CAudioManager* audio = nullptr;
};
