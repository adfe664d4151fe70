// The descriptions of what the program offers to scripts. Each binding file registers its own
// beside it, so a binding without a description shows in the reference the program writes.
#pragma once

#include <map>
#include <string>
#include <vector>

// A name a script can reach, and one line about it. Names are written as a script writes them:
// "Class" for a class, "Class:Method" for a method, a property or a constructor ("Class:Class"),
// and a plain name for a global function or value. A function whose C++ result is a base class
// but which always hands a script one derived class names that class as its result.
struct SScriptDoc
{
    const char* name;
    const char* text;
    const char* result = nullptr;
};

// A function that scripts define and the program calls: its name as the script defines it
// ("Level:OnSceneStart" for a method of a script's class), the arguments it is given, and when
// it is called.
struct SScriptCallbackDoc
{
    const char* name;
    const char* arguments;
    const char* text;
};

// A global that the program sets while the game runs (not when the bindings are registered): its
// name, its type as a script sees it, and what it holds.
struct SScriptGlobalDoc
{
    const char* name;
    const char* type;
    const char* text;
};

// A file of the game's folder that the program reads: its path, and what it holds.
struct SScriptFileDoc
{
    const char* path;
    const char* text;
};

class CScriptDocs
{
public:
    struct SEntry
    {
        std::string module;
        std::string text;
        std::string result;  // empty: the class of the C++ signature
    };

    // The first description of a name holds; a second one is kept aside as a duplicate.
    void Add(const std::string& module, const std::vector<SScriptDoc>& docs);
    void AddCallbacks(const std::string& module, const std::vector<SScriptCallbackDoc>& callbacks);
    void AddRuntimeGlobals(const std::string& module, const std::vector<SScriptGlobalDoc>& globals);
    void AddFiles(const std::string& module, const std::vector<SScriptFileDoc>& files);

    // Lists kept by module, each in the order it was registered.
    template <class T>
    using ByModule = std::map<std::string, std::vector<T>>;

    const SEntry* Find(const std::string& name) const;
    const std::map<std::string, SEntry>& Entries() const { return m_entries; }
    const ByModule<SScriptCallbackDoc>& Callbacks() const { return m_callbacks; }
    const ByModule<SScriptGlobalDoc>& RuntimeGlobals() const { return m_runtimeGlobals; }
    const ByModule<SScriptFileDoc>& Files() const { return m_files; }
    const std::vector<std::string>& Duplicates() const { return m_duplicates; }

private:
    std::map<std::string, SEntry> m_entries;
    ByModule<SScriptCallbackDoc> m_callbacks;
    ByModule<SScriptGlobalDoc> m_runtimeGlobals;
    ByModule<SScriptFileDoc> m_files;
    std::vector<std::string> m_duplicates;
};

// The process-wide descriptions, created at the first registration.
CScriptDocs& GetScriptDocs();

// For a static registration beside a binding:
//
//     static bool Described = AddScriptDocs("Credits", {{"CreditsText", "..."}, ...});
inline bool AddScriptDocs(const char* module, const std::vector<SScriptDoc>& docs)
{
    GetScriptDocs().Add(module, docs);
    return true;
}

inline bool AddScriptRuntimeGlobalDocs(const char* module, const std::vector<SScriptGlobalDoc>& globals)
{
    GetScriptDocs().AddRuntimeGlobals(module, globals);
    return true;
}

inline bool AddScriptFileDocs(const char* module, const std::vector<SScriptFileDoc>& files)
{
    GetScriptDocs().AddFiles(module, files);
    return true;
}

inline bool AddScriptCallbackDocs(const char* module, const std::vector<SScriptCallbackDoc>& callbacks)
{
    GetScriptDocs().AddCallbacks(module, callbacks);
    return true;
}
