// The registry of descriptions of what scripts can reach.
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"

namespace {

// Appends the items after those already registered for the module. The first registration of a
// module creates its empty list through operator[], so several registrations of one module keep
// their order.
template <class T>
void Append(CScriptDocs::ByModule<T>& lists, const std::string& module, const std::vector<T>& items)
{
    auto& list = lists[module];
    list.insert(list.end(), items.begin(), items.end());
}

} // namespace

void CScriptDocs::Add(const std::string& module, const std::vector<SScriptDoc>& docs)
{
    for (const SScriptDoc& doc : docs)
    {
        // emplace leaves an existing entry alone and reports false, so the first description of a
        // name holds and each later one is recorded as a duplicate. A null result becomes the
        // empty string, which SEntry reads as the C++ signature's class.
        if (!m_entries.emplace(doc.name, SEntry{module, doc.text, doc.result ? doc.result : ""}).second)
            m_duplicates.push_back(doc.name);
    }
}

void CScriptDocs::AddCallbacks(const std::string& module, const std::vector<SScriptCallbackDoc>& callbacks)
{
    Append(m_callbacks, module, callbacks);
}

void CScriptDocs::AddRuntimeGlobals(const std::string& module, const std::vector<SScriptGlobalDoc>& globals)
{
    Append(m_runtimeGlobals, module, globals);
}

void CScriptDocs::AddFiles(const std::string& module, const std::vector<SScriptFileDoc>& files)
{
    Append(m_files, module, files);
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

