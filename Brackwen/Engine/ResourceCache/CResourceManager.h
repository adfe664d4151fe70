// Brackwen::CResourceManager: the process-wide cache of textures and fonts
// by file name, handing out counted handles.
#pragma once

#include "Brackwen/Engine/ResourceCache/CValueHolderPointer.h"
#include "engine/ORB.h"
#include "engine/Sprite/orbEngineReference.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class orbFont;

namespace platform::image {
class PicturesAhead;
}

namespace Brackwen {

// Textures are loaded on their first request, shared by every later request
// for the same file (the names Data/Pic and data\pic are one file) and freed
// with their last reference. A request may add one extra reference that
// keeps the texture cached without a handle, until ReleaseTexture takes it
// back. Fonts are loaded once and stay; "SystemFont" is built in.
//
// The texture side may be used from any thread. A file is loaded outside the
// cache mutex, so a thread that loads a file never keeps another from the
// cache, nor from drawing with textures already cached. Two threads asking
// for the same new file at once may both load it; the first to finish is
// cached and the other copy freed. The font side is for the main thread only.
class CResourceManager
{
public:
    using TextureHolder = CValueHolder<HTEXTURE>;
    using FontHolder = CValueHolder<orbFont*>;
    using TexturePointer = CValueHolderPointer<HTEXTURE, CResourceManager>;
    using FontPointer = CValueHolderPointer<orbFont*, CResourceManager>;

    CResourceManager();  // builds "SystemFont"
    // The built-in font's picture decoded on a worker thread, for a cache made while the result
    // lives (its decoding then costs the constructor nothing).
    static std::unique_ptr<platform::image::PicturesAhead> DecodeSystemFontAhead();
    ~CResourceManager(); // frees every cached texture and font
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // Never an empty handle; its value is 0 when the file failed to load (and
    // stays 0 for later requests while the entry lives). addRef adds the
    // extra reference when this request creates the entry; referenceAdded,
    // when given, tells whether it did.
    TexturePointer GetTexture(const std::string& name, bool addRef, bool* referenceAdded = nullptr);
    // An empty handle when the font is not cached and no file of that name exists.
    FontPointer GetFont(const std::string& name, bool addRef);
    // Makes the pages of the cached fonts that no drawing has needed yet (see orbFont::MakePages).
    void MakeFontPages();
    // A blank texture outside the map, freed with its last handle.
    TexturePointer CreateTexture(int width, int height);
    // Takes back the extra reference of the texture, when it has one; the
    // references of live handles are never taken. The count left, 0 when
    // the texture was freed or is not cached.
    int ReleaseTexture(const std::string& name);
    // Reloads every cached texture from its file into the texture it already
    // has, so that handles keep their value. A file that fails to load, or
    // whose size or pixel format is no longer the cached texture's, is
    // skipped with a warning in the game log.
    void ReloadTextures();

    // `askedAs`: the name as the caller wrote it, for the report of a missing file.
    HTEXTURE LoadTextureFile(const std::string& name, const std::string& askedAs = {});

    // The release callbacks of the handles: each drops the last reference.
    void OnTextureReleased(TextureHolder* holder);
    void OnFontReleased(FontHolder* holder);

private:
    struct STextureEntry
    {
        TextureHolder* holder = nullptr;
        bool extraReference = false;
    };

    void DestroyTexture(TextureHolder* holder);  // under the cache mutex

    orbEngineReference m_orb;
    std::mutex m_mutex;  // the texture map and every texture holder's life
    std::unordered_map<std::string, STextureEntry> m_textures;
    std::unordered_map<std::string, FontHolder*> m_fonts;
};

// The cache, created on the first call and kept until the engine it was made on is destroyed
// (a later call makes a new one on the engine then current).
CResourceManager* GetResourceManager();

} // namespace Brackwen
