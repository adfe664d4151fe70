// A player's progress: named lists of strings grouped by tag, with the state file they belong to.
#pragma once

#include "Brackwen/Core/ScriptRef.h"
#include "Brackwen/Core/XMLDocument.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Brackwen {

// The tag of scripts that do not name one; Lua global "DEFAULT_TAG_NAME".
extern const char* const DEFAULT_TAG_NAME;

class CGameState
{
public:
    // One state's values in the order they were added; repeats are kept.
    class CGameStateRecord
    {
    public:
        // Throws std::invalid_argument for a value holding a NUL, which the
        // state file cannot hold.
        void AddValue(const std::string& value);
        bool HasValue(const std::string& value) const;
        unsigned GetSize() const { return static_cast<unsigned>(m_values.size()); }
        // Throws std::out_of_range for an index at or beyond the size.
        std::string Get(unsigned index) const;
        // Removes the first equal value, if any.
        void RemoveValue(const std::string& value);

    private:
        std::vector<std::string> m_values;
    };

    // The state a script makes (Lua "CGameState(path)"): `path` names its file inside the save
    // folder (ScriptStateFile), which is read when it is there; GetPath gives that file. A path
    // that leads elsewhere leaves the state without a file.
    explicit CGameState(const std::string& path);
    // Reads the file named by `path` under `match` (a player's own state file is named exactly).
    CGameState(const std::string& path, platform::PathMatch match);
    CGameState(const CGameState& other);
    CGameState& operator=(const CGameState& other);

    // The setters (and RemoveState and Clear, which create a missing tag) throw
    // std::invalid_argument for a name, value or tag holding a NUL, and store nothing.
    void AddState(const std::string& name, const std::string& value, const std::string& tag = DEFAULT_TAG_NAME);
    void SetState(const std::string& name, const std::string& value, const std::string& tag = DEFAULT_TAG_NAME);
    bool HasState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME) const;
    // Throws std::out_of_range when the state does not exist.
    CGameStateRecord& GetState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME);
    // The record as scripts hold it: it outlives the state's removal, detached.
    std::shared_ptr<CGameStateRecord> GetSharedState(const std::string& name, const std::string& tag);
    void RemoveState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME);
    // Throws std::out_of_range when the state does not exist.
    void RemoveStateValue(const std::string& name, const std::string& value,
                          const std::string& tag = DEFAULT_TAG_NAME);
    // An empty tag removes everything.
    void Clear(const std::string& tag = std::string());

    const std::string& GetPath() const { return m_path; }
    // The file as named; scripts reach these through ScriptStateFile.
    bool Save(const std::string& path) const;
    bool Load(const std::string& path);
    void WriteToElement(XMLDocument::XMLElement& element) const;

    // Shared with every Lua value naming this state, a player's ("gameState") included, which
    // reads as gone once the state is deleted with its player.
    const std::shared_ptr<bool>& GetLifeToken() const { return m_life.Token(); }

private:
    bool Read(const std::string& path, platform::PathMatch match);

    using Records = std::map<std::string, std::shared_ptr<CGameStateRecord>>;
    void CopyFrom(const CGameState& other);

    std::map<std::string, Records> m_states;
    std::string m_path;
    CScriptLife m_life;
};

// The file a path from a script names: the save folder's file of that name. "", with a warning
// that names the script's `call`, for an absolute path, one that leads out of the save folder
// with "..", and when the game has no save folder: a script's state file is never written or
// read anywhere else.
std::string ScriptStateFile(const std::string& path, const char* call);

// Where ScriptStateFile finds the save folder (the game's engine says; "" while it has none).
using SaveFolderSource = std::function<std::string()>;
void SetSaveFolderSource(SaveFolderSource source);

} // namespace Brackwen
