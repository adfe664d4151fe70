// The registry of descriptions of what scripts can reach.
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptDocs/ScriptFileDocs.h"

void CScriptDocs::Add(const std::string& module, const std::vector<SScriptDoc>& docs)
{
    for (const SScriptDoc& doc : docs)
    {
        if (!m_entries.emplace(doc.name, SEntry{module, doc.text}).second)
            m_duplicates.push_back(doc.name);
    }
}

void CScriptDocs::AddCallbacks(const std::string& module, const std::vector<SScriptCallbackDoc>& callbacks)
{
    auto& list = m_callbacks[module];
    list.insert(list.end(), callbacks.begin(), callbacks.end());
}

void CScriptDocs::AddRuntimeGlobals(const std::string& module, const std::vector<SScriptGlobalDoc>& globals)
{
    auto& list = m_runtimeGlobals[module];
    list.insert(list.end(), globals.begin(), globals.end());
}

const CScriptDocs::SEntry* CScriptDocs::Find(const std::string& name) const
{
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : &found->second;
}

CScriptDocs& GetScriptDocs()
{
    static CScriptDocs docs;
    return docs;
}

ScriptFileDocs& GetScriptFileDocs()
{
    static ScriptFileDocs files;
    return files;
}
