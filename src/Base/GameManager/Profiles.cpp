// The player profiles: the checked profile list file, loading, saving, adding, deleting and
// selecting players.
#include "src/Base/GameManager/GameManager.h"

#include "Brackwen/Engine/Application/Application.h"
#include "Brackwen/Saving/Player/StateFile.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

using Brackwen::SPlayer;
using Brackwen::XMLDocument;

namespace {

const int kFileCannotBeOpened = 2;  // the XML reader's error id

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The folder part of a path written with either separator, without its last separator.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string SaveFolder()
{
    return GetEngine() ? GetEngine()->GetSavePath() : std::string();
}

} // namespace

bool CGameManager::VerifyChecksum(const XMLDocument& document, const std::string& elementName)
{
    return Brackwen::VerifyChecksum(document, elementName);
}

int CGameManager::ComputeChecksum(const XMLDocument::XMLElement* element)
{
    return Brackwen::ComputeChecksum(element);
}

void CGameManager::SetUsersFilePath(const std::string& relativePath)
{
    m_usersFilePath = SaveFolder() + relativePath;
}

std::string CGameManager::MakeStatePath(const std::string& name) const
{
    return Brackwen::MakeStateFilePath(SaveFolder(), name);
}

SPlayer* CGameManager::FindExact(const std::string& name) const
{
    for (const auto& player : m_players)
        if (player->name == name)
            return player.get();
    return nullptr;
}

bool CGameManager::LoadPlayers()
{
    last_players_load_result_.clear();
    // The current player points into the list, so both go together.
    m_currentPlayer = nullptr;
    m_players.clear();

    // Saves cut short by a process that died while writing them are of no use.
    platform::RemoveStaleTemporaryFiles(FolderOf(m_usersFilePath));
    platform::RemoveStaleTemporaryFiles(SaveFolder() + "data");

    XMLDocument document("Players");
    const bool firstStart = !document.Load(m_usersFilePath) && document.GetErrorId() == kFileCannotBeOpened;
    std::shared_ptr<XMLDocument::XMLElement> profiles;
    if (!firstStart && VerifyChecksum(document, "Profiles"))
        for (const auto& child : document.GetRootElement()->GetElementList())
            if (child->GetName() == "Profiles")
                profiles = child;
    if (!firstStart && !profiles)
    {
        last_players_load_result_ = "profiles list corrupted";
        // The next save writes a new list under this name: the damaged one is kept beside it.
        Brackwen::SetDamagedFileAside(m_usersFilePath, "profiles list");
    }
    std::string wantedCurrent;
    if (profiles)
    {
        if (profiles->HasAttribute("CurrentPlayer"))
            wantedCurrent = profiles->GetAttributeValue("CurrentPlayer");
        for (const auto& element : profiles->GetElementList())
        {
            // The game always writes a Name; an element without one names no player.
            if (element->GetName() != "Player" || !element->HasAttribute("Name"))
                continue;
            const std::string name = element->GetAttributeValue("Name");
            std::unique_ptr<SPlayer> player = Brackwen::LoadPlayerStateFile(name, MakeStatePath(name));
            if (!player)
            {
                if (name == wantedCurrent)
                    wantedCurrent.clear();
                last_players_load_result_ = "profile corrupted:" + name;
                continue;
            }
            m_players.push_back(std::move(player));
        }
    }
    if (!wantedCurrent.empty())
        SelectPlayer(wantedCurrent, true);
    if (!m_currentPlayer)
    {
        SetMusicVolume(0.5f);
        SetSoundVolume(0.5f);
        if (m_application)
            m_application->SetFullScreen(true, false);
    }
    return true;
}

// False when a file could not be written (the writer has logged which); the other files are
// still written, so one unwritable file loses no other player's progress.
bool CGameManager::SavePlayers()
{
    XMLDocument document("Players");
    XMLDocument::XMLElement& root = *document.GetRootElement();
    auto profiles = std::make_shared<XMLDocument::XMLElement>("Profiles");
    auto checksum = std::make_shared<XMLDocument::XMLElement>("Checksum");
    root.AddElement(profiles);
    root.AddElement(checksum);
    if (m_currentPlayer)
        profiles->AddAttribute("CurrentPlayer", m_currentPlayer->name);

    bool allWritten = true;
    for (const auto& player : m_players)
    {
        auto element = std::make_shared<XMLDocument::XMLElement>("Player");
        element->AddAttribute("Name", player->name);
        profiles->AddElement(element);
        allWritten = Brackwen::SavePlayerStateFile(*player) && allWritten;
    }
    checksum->AddAttribute("Value", ComputeChecksum(profiles.get()));
    return document.Save(m_usersFilePath) && allWritten;
}

bool CGameManager::AddPlayer(const std::string& name)
{
    if (FindExact(name))
        return false;
    auto player = std::make_unique<SPlayer>(name, MakeStatePath(name));
    // A file left under this name belongs to no one now: the new player starts afresh.
    player->gameState.Clear();
    Brackwen::SPreferences& preferences = player->preferences;
    preferences.fullscreen = m_application ? m_application->IsFullScreen() : GetFullScreen();
    preferences.musicVolume = GetMusicVolume();
    preferences.soundVolume = GetSoundVolume();
    preferences.customCursor = GetShowCustomCursor();
    m_players.push_back(std::move(player));
    return true;
}

bool CGameManager::DeletePlayer(const std::string& name)
{
    const auto found = std::find_if(m_players.begin(), m_players.end(),
                                    [&](const std::unique_ptr<SPlayer>& player) { return player->name == name; });
    if (found == m_players.end())
        return false;
    const bool wasCurrent = m_currentPlayer == found->get();
    const std::string statePath = (*found)->gameState.GetPath();
    if (wasCurrent)
        m_currentPlayer = nullptr;
    m_players.erase(found);
    std::error_code ignored;  // a state file never written is no failure
    std::filesystem::remove(platform::ResolvePath(statePath), ignored);
    if (wasCurrent)
        SelectPlayer(m_players.empty() ? std::string() : m_players.back()->name, false);
    return true;
}

SPlayer* CGameManager::GetPlayer(const std::string& name) const
{
    const std::string wanted = AsciiLower(name);
    for (const auto& player : m_players)
        if (AsciiLower(player->name) == wanted)
            return player.get();
    return nullptr;
}

bool CGameManager::SetCurrPlayer(const std::string& name)
{
    return SelectPlayer(name, false);
}

bool CGameManager::SelectPlayer(const std::string& name, bool silent)
{
    m_currentPlayer = name.empty() ? nullptr : FindExact(name);
    if (!m_currentPlayer)
        return false;
    const Brackwen::SPreferences preferences = m_currentPlayer->preferences;
    SetMusicVolume(preferences.musicVolume);
    SetSoundVolume(preferences.soundVolume);
    if (m_application)
    {
        m_application->SetFullScreen(preferences.fullscreen, silent);
        // A switch the application refused is not remembered as the player's wish.
        m_currentPlayer->preferences.fullscreen = m_application->IsFullScreen();
    }
    SetShowCustomCursor(preferences.customCursor);
    return false;
}
