// CTask: the task's object names and the localization check of its text.
#include "src/Screens/Level/Task/Task.h"

#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Engine/StringTable/StringTable.h"

namespace {

// Only reports: a task with a missing text still works, it just shows the key's fallback. A
// missing key is said by the table itself, once, in the words it says it whenever it is asked.
void CheckLocalization(const std::string& key)
{
    if (key.empty())
        return;
    CStringTable* table = GetStringTable();
    if (!table->Has(key))
        table->Get(key);
    else if (table->Get(key).empty())
    {
        ConsolePrint("WARNING: String \"" + key + "\" has empty localization");
        ShowConsole();
    }
}

} // namespace

CTask::CTask(const std::string& textKey) : m_textKey(textKey)
{
    CheckLocalization(m_textKey);
}

void CTask::AddObject(const std::string& name)
{
    m_objectsLeft.insert(name);
}

void CTask::SetActionObject(const std::string& name, bool isActionObject)
{
    if (isActionObject)
        m_actionObjects.insert(name);
    else
        m_actionObjects.erase(name);
}

void CTask::OnObjectFound(const std::string& name)
{
    m_objectsLeft.erase(name);
    m_objectsWithFindAnimationPlaying.insert(name);
}

void CTask::OnFindAnimationFinished(const std::string& name)
{
    m_objectsWithFindAnimationPlaying.erase(name);
}
