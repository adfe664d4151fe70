// CTask: the task's object names and the localization check of its text.
#include "src/Screens/Level/Task/Task.h"

#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Engine/StringTable/StringTable.h"

namespace {

// Only reports: a task with a missing text still works, it just shows the key's fallback. The
// console has this line for every such task; the author hears where the task was made (the file
// and line) once, on standard error and in the log, and the panel asking for the text later adds
// nothing.
void CheckLocalization(const std::string& key)
{
    if (key.empty())
        return;
    CStringTable* table = GetStringTable();
    if (!table->Has(key))
    {
        ConsolePrint("ERROR: String \"" + key + "\" was not found in localization");
        table->ReportMissingOffConsole(key);
    }
    else if (table->Get(key).empty())
        ConsolePrint("WARNING: String \"" + key + "\" has empty localization");
    else
        return;
    ShowConsole();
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
