// The texture and font cache: shared textures by file, fonts, reloads.
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Engine/Graphics/TextureLoad.h"
#include "engine/Font/SystemFont.h"
#include "engine/Font/orbFont.h"
#include "platform/image/DecodeAhead.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Brackwen {

namespace {

const char* const kSystemFontName = "SystemFont";

} // namespace

CResourceManager::CResourceManager()
{
    const SSystemFontImage image = GetSystemFontImage();
    const HTEXTURE page = m_orb->Texture_Load(reinterpret_cast<const char*>(image.data),
                                              static_cast<std::uint32_t>(image.size), false);
    auto* holder = new FontHolder(new orbFont(page));
    holder->AddRef();  // never released
    m_fonts[kSystemFontName] = holder;
}

std::unique_ptr<platform::image::PicturesAhead> CResourceManager::DecodeSystemFontAhead()
{
    const SSystemFontImage image = GetSystemFontImage();
    std::vector<std::vector<std::uint8_t>> files;
    files.emplace_back(image.data, image.data + image.size);
    return std::make_unique<platform::image::PicturesAhead>(std::move(files));
}

CResourceManager::~CResourceManager()
{
    for (auto& [key, entry] : m_textures)
    {
        if (entry.holder && entry.holder->value)
            m_orb->Texture_Free(entry.holder->value);
        delete entry.holder;
    }
    for (auto& [name, holder] : m_fonts)
    {
        delete holder->value;
        delete holder;
    }
}

HTEXTURE CResourceManager::LoadTextureFile(const std::string& name, const std::string& askedAs)
{
    return TextureLoad(name, std::string(), askedAs);
}

CResourceManager::TexturePointer CResourceManager::GetTexture(const std::string& name, bool addRef,
                                                              bool* referenceAdded)
{
    if (referenceAdded)
        *referenceAdded = false;
    const std::string key = MakeLowerNativePath(name);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_textures.find(key);
        if (found != m_textures.end() && found->second.holder)
            return TexturePointer(this, found->second.holder, &CResourceManager::OnTextureReleased);
    }

    // The file is read and decoded without the cache mutex: the main thread
    // must not wait for a whole file that the preloader's worker is loading.
    const HTEXTURE texture = LoadTextureFile(key, name);

    HTEXTURE duplicate = 0;
    TexturePointer handle;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        STextureEntry& entry = m_textures[key];
        if (entry.holder)
        {
            duplicate = texture;  // another thread cached the file first
        }
        else
        {
            entry.holder = new TextureHolder(texture);
            if (addRef)
            {
                entry.holder->AddRef();
                entry.extraReference = true;
                if (referenceAdded)
                    *referenceAdded = true;
            }
        }
        handle = TexturePointer(this, entry.holder, &CResourceManager::OnTextureReleased);
    }
    if (duplicate)
        m_orb->Texture_Free(duplicate);
    return handle;
}

CResourceManager::FontPointer CResourceManager::GetFont(const std::string& name, bool addRef)
{
    auto found = m_fonts.find(name);
    if (found != m_fonts.end())
        return FontPointer(this, found->second, &CResourceManager::OnFontReleased);
    if (!IsFileExists(name))
        return FontPointer();
    auto* holder = new FontHolder(new orbFont(name.c_str(), false));
    if (addRef)
        holder->AddRef();
    m_fonts[name] = holder;
    return FontPointer(this, holder, &CResourceManager::OnFontReleased);
}

void CResourceManager::MakeFontPages()
{
    for (auto& [name, holder] : m_fonts)
        if (holder->value)
            holder->value->MakePages();
}

CResourceManager::TexturePointer CResourceManager::CreateTexture(int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return TexturePointer(this, new TextureHolder(m_orb->Texture_Create(width, height)),
                          &CResourceManager::OnTextureReleased);
}

int CResourceManager::ReleaseTexture(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_textures.find(MakeLowerNativePath(name));
    if (found == m_textures.end() || !found->second.holder)
        return 0;
    STextureEntry& entry = found->second;
    if (!entry.extraReference)
        return entry.holder->Count();
    entry.extraReference = false;
    const int left = entry.holder->Release();
    if (left == 0)
        DestroyTexture(entry.holder);
    return left;
}

void CResourceManager::OnTextureReleased(TextureHolder* holder)
{
    // The last reference goes under the cache mutex, where no GetTexture can
    // hand the holder out again between the count reaching 0 and the destruction.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (holder->Release() == 0)
        DestroyTexture(holder);
}

void CResourceManager::OnFontReleased(FontHolder* holder)
{
    holder->Release();  // the font stays cached
}

void CResourceManager::DestroyTexture(TextureHolder* holder)
{
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it)
    {
        if (it->second.holder == holder)
        {
            m_textures.erase(it);
            break;
        }
    }
    if (holder->value)
        m_orb->Texture_Free(holder->value);
    delete holder;
}

void CResourceManager::ReloadTextures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [key, entry] : m_textures)
    {
        if (!entry.holder || !entry.holder->value)
            continue;
        const HTEXTURE cached = entry.holder->value;
        const HTEXTURE fresh = LoadTextureFile(key);
        if (!fresh)
        {
            GetGameLog()->Warning("ReloadTextures: " + key + " could not be loaded; the texture stays as it was.");
            continue;
        }
        const bool sameSize = m_orb->Texture_GetWidth(fresh) == m_orb->Texture_GetWidth(cached) &&
                              m_orb->Texture_GetHeight(fresh) == m_orb->Texture_GetHeight(cached) &&
                              m_orb->Texture_GetWidth(fresh, true) == m_orb->Texture_GetWidth(cached, true) &&
                              m_orb->Texture_GetHeight(fresh, true) == m_orb->Texture_GetHeight(cached, true) &&
                              m_orb->Texture_GetSize(fresh) == m_orb->Texture_GetSize(cached);
        std::uint32_t* target = sameSize ? m_orb->Texture_Lock(cached, false) : nullptr;
        const std::uint32_t* source = target ? m_orb->Texture_Lock(fresh, true) : nullptr;
        if (source)
            std::memcpy(target, source, static_cast<size_t>(m_orb->Texture_GetSize(cached)));
        else
            GetGameLog()->Warning("ReloadTextures: " + key +
                                  " no longer has the size or pixel format of its texture; the texture stays as it was.");
        if (source)
            m_orb->Texture_Unlock(fresh);
        if (target)
            m_orb->Texture_Unlock(cached);
        m_orb->Texture_Free(fresh);
    }
}

namespace {

std::mutex instanceMutex;
CResourceManager* instance = nullptr;

// The cache holds the engine and its textures: it goes with that engine, and the next engine
// gets a new one.
// The engine runs this holding its own lock. So that the two locks are always taken in that
// order, nothing here calls into the engine while holding instanceMutex.
void DropResourceManager()
{
    CResourceManager* dropped = nullptr;
    {
        std::lock_guard<std::mutex> lock(instanceMutex);
        std::swap(dropped, instance);
    }
    delete dropped;
}

} // namespace

CResourceManager* GetResourceManager()
{
    std::unique_lock<std::mutex> lock(instanceMutex);
    if (instance)
        return instance;
    lock.unlock();
    // Takes an engine reference and registers with the engine: both outside instanceMutex.
    // Two threads racing here may both register; dropping twice does nothing the second time.
    auto made = std::make_unique<CResourceManager>();
    orbAtEngineDestroy(&DropResourceManager);
    lock.lock();
    if (!instance)
        instance = made.release();
    CResourceManager* result = instance;
    lock.unlock();
    return result;
}

} // namespace Brackwen
