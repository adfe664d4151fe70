// The player profiles: the checked profile list file, loading, saving, adding, deleting and
// selecting players.
#include "src/Base/GameManager/GameManager.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/StringHelpers.h"
#include "Brackwen/Engine/Application/Application.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "Brackwen/Saving/Player/StateFile.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "platform/files/Files.h"
#include "platform/system/TerminationSignals.h"
#include "platform/text/CaseFold.h"
#include "platform/text/Normalize.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

using Brackwen::EStateFileProblem;
using Brackwen::SPlayer;
using Brackwen::XMLDocument;
using platform::PathMatch;

namespace {

const int kFileCannotBeOpened = 2;  // the XML reader's error id

// The folder part of a path written with either separator, without its last separator.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// What two names that are one player's have in common: the letters in one case, the accents in
// one form.
std::string NameKey(const std::string& name)
{
    return platform::FoldCase(platform::ComposeNfc(name));
}

std::string SaveFolder()
{
    return GetEngine() ? GetEngine()->GetSavePath() : std::string();
}

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// The names of the files in the folder, in byte order, so that a rebuilt list does not depend on
// the order of the folder's listing.
std::vector<std::string> FileNamesIn(const std::string& folder)
{
    std::vector<std::string> names = platform::RegularFileNames(folder, PathMatch::Exact);
    std::sort(names.begin(), names.end());
    return names;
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

bool CGameManager::CanHoldStateFile(const std::string& name) const
{
    std::string why;
    const std::string path = MakeStatePath(name);
    const size_t slash = path.find_last_of("/\\");
    if (name.find('\0') != std::string::npos)
        why = "it holds a NUL character, which no file name can";
    else if (!platform::FileNameFits(path.substr(0, slash), path.substr(slash + 1)))
        why = "its state file's name would be too long for the save folder";
    if (why.empty())
        return true;
    GetGameLog()->Warning("The player name \"" + EscapeHtml(name) + "\" is refused: " + why + ".");
    return false;
}

SPlayer* CGameManager::FindPlayer(const std::string& name) const
{
    for (const auto& player : m_players)
        if (player->name == name)
            return player.get();
    // Names are unique without regard to case or to how an accent was typed, so this is the one
    // player of that name; only a list written before that rule may hold two, and then the exact
    // name above tells them apart.
    const std::string wanted = NameKey(name);
    for (const auto& player : m_players)
        if (NameKey(player->name) == wanted)
            return player.get();
    return nullptr;
}

std::unique_ptr<SPlayer> CGameManager::MakeFreshPlayer(const std::string& name) const
{
    auto player = std::make_unique<SPlayer>(name, MakeStatePath(name));
    // A file left under this name belongs to no one now: the player starts afresh.
    player->gameState.Clear();
    return player;
}

void CGameManager::RebuildPlayersFromStateFiles()
{
    const std::string folder = SaveFolder() + "data";
    for (const std::string& fileName : FileNamesIn(folder))
    {
        std::string name;
        if (!Brackwen::PlayerNameFromStateFileName(fileName, name))
            continue;
        EStateFileProblem problem = EStateFileProblem::None;
        std::unique_ptr<SPlayer> player = Brackwen::LoadPlayerStateFile(name, MakeStatePath(name), &problem);
        if (!player && problem == EStateFileProblem::SetAside)
        {
            // As in an intact list: the file is kept aside, the player stays listed with fresh progress.
            m_loadReport.progressSetAside.push_back(name);
            player = MakeFreshPlayer(name);
        }
        if (player)
            m_players.push_back(std::move(player));
    }
    GetGameLog()->Warning("The list of players was rebuilt from " + std::to_string(m_players.size()) +
                          " state files; " + std::to_string(m_loadReport.progressSetAside.size()) +
                          " of them were damaged and set aside.");
}

bool CGameManager::LoadPlayers()
{
    last_players_load_result_.clear();
    m_loadReport = SLoadReport();
    // The current player points into the list, so both go together.
    m_currentPlayer = nullptr;
    m_players.clear();

    // Saves cut short by a process that died while writing them are of no use.
    platform::RemoveStaleTemporaryFiles(FolderOf(m_usersFilePath));
    platform::RemoveStaleTemporaryFiles(SaveFolder() + "data");

    XMLDocument document("Players");
    const bool loaded = document.Load(m_usersFilePath, PathMatch::Exact);
    // A link where the players' folder must be is not followed: nothing is read there, nothing is
    // damaged, and no save can be written there either, which the player hears of once, now.
    const bool linked = document.GetReadProblem() == platform::ReadProblem::LinkedFolder;
    if (linked)
    {
        GetGameLog()->Error("The players' list " + EscapeHtml(platform::NativePath(m_usersFilePath, PathMatch::Exact)) +
                            " cannot be reached: a link was found where a folder must be. The players' progress "
                            "will not be saved.");
        m_loadReport.linkInSaveFolder = true;
        m_saveFailureShown = true;
    }
    const bool firstStart = !loaded && (linked || document.GetErrorId() == kFileCannotBeOpened);
    std::shared_ptr<XMLDocument::XMLElement> profiles;
    if (!firstStart && VerifyChecksum(document, "Profiles"))
        for (const auto& child : document.GetRootElement()->GetElementList())
            if (child->GetName() == "Profiles")
                profiles = child;
    if (!firstStart && !profiles)
    {
        last_players_load_result_ = "profiles list corrupted";
        // The damaged list is kept beside its place; every player whose state file passes its
        // check comes back, and the new list is written at once, so that the next start finds it.
        Brackwen::SetDamagedFileAside(m_usersFilePath, "profiles list");
        RebuildPlayersFromStateFiles();
        m_loadReport.listRebuilt = true;
        SavePlayers();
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
            EStateFileProblem problem = EStateFileProblem::None;
            std::unique_ptr<SPlayer> player = Brackwen::LoadPlayerStateFile(name, MakeStatePath(name), &problem);
            if (!player)
            {
                // The player stays listed and starts afresh: an unreadable file costs progress, never
                // the player. It is not made current, so that the profile screen tells why.
                if (name == wantedCurrent)
                    wantedCurrent.clear();
                last_players_load_result_ = "profile corrupted:" + name;
                (problem == EStateFileProblem::SetAside ? m_loadReport.progressSetAside
                                                        : m_loadReport.progressMissing)
                    .push_back(name);
                player = MakeFreshPlayer(name);
            }
            m_players.push_back(std::move(player));
        }
    }
    if (!wantedCurrent.empty())
        SelectPlayer(wantedCurrent, true);
    // Without a player the game asks for full screen, whatever the settings (app.ini) opened:
    // a player's own preference decides from when one plays.
    if (!m_currentPlayer)
    {
        SetMusicVolume(0.5f);
        SetSoundVolume(0.5f);
        if (m_application)
            m_application->SetFullScreen(true, false);
    }
    return true;
}

std::string CGameManager::GetLoadNotice() const
{
    CStringTable* strings = GetStringTable();
    std::string notice;
    const auto add = [&](const std::string& line) { notice += (notice.empty() ? "" : "\n") + line; };
    if (m_loadReport.saveFolderUnwritable)
        add(strings->Get("SAVE_FOLDER_READ_ONLY"));
    if (m_loadReport.linkInSaveFolder)
        add(strings->Get("SAVE_FOLDER_LINK"));
    if (m_loadReport.listRebuilt)
        add(strings->Get("PROFILES_REBUILT"));
    if (!m_loadReport.progressSetAside.empty())
        add(strings->Get("PROFILE_PROGRESS_SET_ASIDE") + JoinNames(m_loadReport.progressSetAside));
    if (!m_loadReport.progressMissing.empty())
        add(strings->Get("PROFILE_PROGRESS_MISSING") + JoinNames(m_loadReport.progressMissing));
    return notice;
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
    bool tooLarge = false;
    for (const auto& player : m_players)
    {
        auto element = std::make_shared<XMLDocument::XMLElement>("Player");
        element->AddAttribute("Name", player->name);
        profiles->AddElement(element);
        allWritten = Brackwen::SavePlayerStateFile(*player, &tooLarge) && allWritten;
    }
    checksum->AddAttribute("Value", ComputeChecksum(profiles.get()));
    allWritten = document.Save(m_usersFilePath, PathMatch::Exact) && allWritten;
    ReportSaveResult(allWritten, tooLarge || document.WasTooLarge());
    return allWritten;
}

void CGameManager::ReportSaveResult(bool saved, bool tooLarge)
{
    if (saved)
    {
        m_saveFailureShown = false;
        return;
    }
    const char* const failed = "The players' progress could not be saved.";
    GetGameLog()->Error(failed);
    // A game ending on a signal has nobody to read a box (none is shown): the terminal hears of it.
    if (platform::TerminationRequested())
    {
        std::fprintf(stderr, "%s\n", failed);
        std::fflush(stderr);
        return;
    }
    // Once until a save succeeds again: a save that keeps failing must not bury the game in messages.
    if (m_saveFailureShown || !m_application)
        return;
    m_saveFailureShown = true;
    m_application->ShowMessage(GetStringTable()->Get("ERRORS"),
                               GetStringTable()->Get(tooLarge ? "SAVE_TOO_LARGE" : "SAVE_FAILED"));
}

void CGameManager::ReportUnwritableSaveFolder(const std::string& folder)
{
    GetGameLog()->Error("The save folder " + EscapeHtml(platform::NativePath(folder, PathMatch::Exact)) +
                        " cannot be written: the players' progress will not be saved.");
    m_loadReport.saveFolderUnwritable = true;
    // The load notice tells it; the saves that fail now add no message of their own.
    m_saveFailureShown = true;
}

bool CGameManager::AddPlayer(const std::string& name)
{
    // Names that differ only in letter case would be one player to GetPlayer, and one file on a
    // file system that ignores case: the second is refused. So is a name that only looks the
    // same (an accent typed as a mark of its own), and a name is kept in the composed form, as
    // most keyboards type it.
    const std::string wanted = NameKey(name);
    for (const auto& player : m_players)
        if (NameKey(player->name) == wanted)
            return false;
    const std::string kept = platform::ComposeNfc(name);
    // A player whose file cannot be written would lose every bit of progress at the next start.
    if (!CanHoldStateFile(kept))
        return false;
    std::unique_ptr<SPlayer> player = MakeFreshPlayer(kept);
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
    const SPlayer* doomed = FindPlayer(name);
    if (!doomed)
        return false;
    const auto found = std::find_if(m_players.begin(), m_players.end(),
                                    [&](const std::unique_ptr<SPlayer>& player) { return player.get() == doomed; });
    const bool wasCurrent = m_currentPlayer == doomed;
    const std::string statePath = doomed->gameState.GetPath();
    if (wasCurrent)
        m_currentPlayer = nullptr;
    m_players.erase(found);
    if (!platform::RemoveFile(statePath, PathMatch::Exact))
        GetGameLog()->Warning("The state file " + EscapeHtml(statePath) + " of a deleted player cannot be removed.");
    if (wasCurrent)
        SelectPlayer(m_players.empty() ? std::string() : m_players.back()->name, false);
    return true;
}

SPlayer* CGameManager::GetPlayer(const std::string& name) const
{
    return FindPlayer(name);
}

bool CGameManager::SetCurrPlayer(const std::string& name)
{
    return SelectPlayer(name, false);
}

bool CGameManager::SelectPlayer(const std::string& name, bool silent)
{
    m_currentPlayer = name.empty() ? nullptr : FindPlayer(name);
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
