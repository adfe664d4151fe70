// The files of a game folder that the program reads, described beside the code that reads them,
// for the Lua reference.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SScriptFileDoc
{
    const char* path;
    const char* text;
};

// By module, in the order registered.
using ScriptFileDocs = std::map<std::string, std::vector<SScriptFileDoc>>;

ScriptFileDocs& GetScriptFileDocs();

inline bool AddScriptFileDocs(const char* module, const std::vector<SScriptFileDoc>& files)
{
    auto& list = GetScriptFileDocs()[module];
    list.insert(list.end(), files.begin(), files.end());
    return true;
}
