// CTask: one line of a level's search list, with the names of its objects.
#pragma once

#include "Brackwen/Core/ScriptRef.h"

#include <cstddef>
#include <set>
#include <string>

// A plain value: copies are deep and independent. The level screen keeps its own copies.
class CTask
{
public:
    // Warns on the console when the string table lacks the key or its text is empty.
    explicit CTask(const std::string& textKey);
    CTask(const CTask&) = default;
    CTask& operator=(const CTask&) = default;

    void AddObject(const std::string& name);
    // Takes a name out of the objects left (the level screen, of its own copies).
    void RemoveObject(const std::string& name) { m_objectsLeft.erase(name); }
    bool HasObject(const std::string& name) const { return m_objectsLeft.count(name) != 0; }
    const std::string& GetTextSingular() const { return m_textKey; }

    void SetActionObject(const std::string& name, bool isActionObject);
    bool HasActionObject() const { return !m_actionObjects.empty(); }

    unsigned GetNumberOfObjects() const { return static_cast<unsigned>(m_objectsLeft.size()); }
    // The name starts its flight to the panel; a name that was not left is still counted as flying.
    void OnObjectFound(const std::string& name);
    unsigned GetNumberOfObjectsWithFindAnimationPlaying() const
    {
        return static_cast<unsigned>(m_objectsWithFindAnimationPlaying.size());
    }
    // The flight of that name has ended.
    void OnFindAnimationFinished(const std::string& name);

    const std::set<std::string>& GetObjectsLeft() const { return m_objectsLeft; }

    // Shared with every Lua value naming this task; a level's copies go with the level.
    const std::shared_ptr<bool>& GetLifeToken() const { return m_life.Token(); }

private:
    std::string m_textKey;
    std::set<std::string> m_objectsLeft;
    std::set<std::string> m_actionObjects;
    std::set<std::string> m_objectsWithFindAnimationPlaying;
    CScriptLife m_life;
};
