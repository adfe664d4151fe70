// One player profile: name, game state and the preferences kept in the player's state file.
#pragma once

#include "Brackwen/Core/ScriptRef.h"
#include "Brackwen/Core/XMLDocument.h"
#include "Brackwen/Saving/GameState/GameState.h"

#include <string>

namespace Brackwen {

struct SPreferences
{
    float musicVolume = 0.5f;  // as last set; the audio manager clamps what it applies
    float soundVolume = 0.5f;
    float voiceVolume = 0.5f;
    bool fullscreen = true;
    bool widescreen = false;
    bool customCursor = true;
};

struct SPlayer
{
    // The game state reads the state file at `statePath` when there is one. A state file is
    // named exactly: another player's file whose name differs only in case is never read.
    SPlayer(const std::string& name, const std::string& statePath);

    // Leaves the preferences as they are when the file cannot be read. The path is exact.
    void LoadPreferences(const std::string& statePath);
    // Updates an existing Preferences block below a Data child of `root`, or
    // appends a full one to every Data child when there is none.
    void SavePreferences(XMLDocument::XMLElement& root) const;
    bool SavePreferencesToFile(const std::string& statePath) const;

    // Shared with every Lua value naming this player, which reads as gone once the player is
    // deleted ("DeletePlayer") or the list is loaded anew.
    const std::shared_ptr<bool>& GetLifeToken() const { return m_life.Token(); }

    std::string name;
    CGameState gameState;
    SPreferences preferences;

private:
    CScriptLife m_life;
};

// "true" and "false" exactly, else a decimal integer (non-zero is true); any
// other text gives `fallback`, so that a damaged value changes nothing.
bool StringToBool(const std::string& text, bool fallback = false);

} // namespace Brackwen
