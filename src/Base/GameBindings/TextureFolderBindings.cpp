// The texture-folder globals: textures preloaded into the cache, and the card-folder list.
#include "src/Base/GameBindings/GameBindingAreas.h"

#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "platform/files/Files.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace GameBindings {

namespace {

using StringList = std::vector<std::string>;

bool IsPreloadableExtension(const std::string& file)
{
    const std::string extension = MakeLowerNativePath(ExtractFileExtention(file));
    return extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "dds";
}

// The folder's entries in listing order, each as the folder joined with its name, with "\"
// separators. A folder that cannot be listed throws the file-system error, which reaches the
// script as a script error.
template <class Visit>
void ForEachEntry(const std::string& folder, Visit visit)
{
    std::string prefix = MakeNativePath(folder);
    if (!prefix.empty() && prefix.back() != '\\')
        prefix += '\\';
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(platform::ResolvePath(folder)))
        visit(entry, prefix + entry.path().filename().string());
}

bool PreCacheTexture(const std::string& file)
{
    if (!IsPreloadableExtension(file))
        return false;
    // The extra reference keeps the texture cached after the handle is gone.
    return Brackwen::GetResourceManager()->GetTexture(file, true).Get() != HTEXTURE();
}

void PreCacheDirectory(const std::string& folder)
{
    ForEachEntry(folder, [](const std::filesystem::directory_entry& entry, const std::string& path) {
        // A link to a folder is not followed: one pointing at its own parent would never end.
        if (entry.is_directory() && !entry.is_symlink())
            PreCacheDirectory(path);
        else if (entry.is_regular_file())
            PreCacheTexture(path);
    });
}

// Filled by the first call that finds files; every later call answers it, whatever the folder.
StringList& CardList()
{
    static StringList cards;
    return cards;
}

StringList ParseCardsDirectory(const std::string& folder)
{
    StringList& cards = CardList();
    if (cards.empty())
        ForEachEntry(folder, [&](const std::filesystem::directory_entry& entry, const std::string& path) {
            if (entry.is_regular_file())
                cards.push_back(path);
        });
    return cards;
}

} // namespace

void BindTextureFolders(lua_State* L)
{
    using luabind::def;
    luabind::module(L)[
        def("PreCacheTexture", &PreCacheTexture),
        def("PreCacheDirectory", &PreCacheDirectory),
        def("ParseCardsDirectory", &ParseCardsDirectory)
    ];
}

} // namespace GameBindings

static bool Described = AddScriptDocs("Resources", {
    {"ParseCardsDirectory", "The pictures of the folder, kept for the next call."},
    {"PreCacheDirectory", "Loads every picture of the folder now."},
    {"PreCacheTexture", "Loads the picture now; false when it cannot."},
});
