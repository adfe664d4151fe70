// A player's progress: named lists of strings grouped by tag, with the state file they belong to.
#pragma once

#include "Brackwen/Core/ScriptRef.h"
#include "Brackwen/Core/XMLDocument.h"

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

    // Keeps the path as given (GetPath) and reads the file there when it can (Load).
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
    // Save and Load work on the file at `path` as given; the stored path stays. A save replaces
    // only a missing name or a regular file of the user's own (platform::WriteFileAtomically).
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

} // namespace Brackwen
