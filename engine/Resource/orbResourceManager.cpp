// The resource script manager: descriptor lists, lookups, precaching and purging.
#include "engine/Resource/orbResourceManager.h"

#include "engine/Resource/ResScriptReader.h"
#include "platform/files/Files.h"
#include "platform/image/DecodeAhead.h"

#include <new>
#include <optional>
#include <unordered_set>

orbResourceManager::orbResourceManager(const char* scriptName)
{
    ResScriptReader reader(*this);
    reader.ParseScript(scriptName ? scriptName : "");
}

orbResourceManager::~orbResourceManager()
{
    // Later kinds use earlier ones (particles their sprite, sprites their
    // texture), so they go first.
    for (auto list = m_lists.rbegin(); list != m_lists.rend(); ++list)
        list->clear();
}

ResDesc* orbResourceManager::FindRes(int kind, const std::string& name) const
{
    if (kind < 0 || kind >= RES_KIND_COUNT)
        return nullptr;
    const auto found = m_byName[kind].find(name);
    return found == m_byName[kind].end() ? nullptr : found->second;
}

void orbResourceManager::AddRes(int kind, std::unique_ptr<ResDesc> desc)
{
    // The newest of a name is the one met first from the head of the list.
    m_byName[kind].insert_or_assign(desc->name, desc.get());
    m_lists[kind].push_front(std::move(desc));
}

HTEXTURE orbResourceManager::GetTexture(const std::string& name, int resgroup)
{
    // No name is no file either: loading "" would read the game's folder as a picture.
    if (name.empty())
        return 0;
    if (ResDesc* desc = FindRes(RES_TEXTURE, name))
        return static_cast<HTEXTURE>(desc->Get(*this));
    auto desc = std::make_unique<RTexture>(name);
    desc->filename = name;
    desc->resgroup = resgroup;
    const auto texture = static_cast<HTEXTURE>(desc->Get(*this));
    if (texture)
        AddRes(RES_TEXTURE, std::move(desc));
    return texture;
}

std::shared_ptr<const SFileTexture> orbResourceManager::FileTexture(const std::string& filename)
{
    // A script may name one picture in many blocks: a copy for each cost a large picture's memory
    // a block, and a few thousand blocks more memory than the machine had.
    std::weak_ptr<const SFileTexture>& known = m_fileTextures[platform::ResolvePath(filename)];
    if (std::shared_ptr<const SFileTexture> texture = known.lock())
        return texture;
    const HTEXTURE made = m_orb->Texture_Load(filename.c_str(), 0, false);
    if (!made)
        return nullptr;
    auto texture = std::make_shared<const SFileTexture>(made);
    known = texture;
    return texture;
}

orbSprite* orbResourceManager::GetSprite(const std::string& name)
{
    ResDesc* desc = FindRes(RES_SPRITE, name);
    return desc ? static_cast<RSprite*>(desc)->GetSprite(*this) : nullptr;
}

orbAnimation* orbResourceManager::GetAnimation(const std::string& name)
{
    ResDesc* desc = FindRes(RES_ANIMATION, name);
    return desc ? static_cast<RAnimation*>(desc)->GetAnimation(*this) : nullptr;
}

// The files of the group's pictures not made yet, as the disk has them (a picture that is not
// there, or comes from a pack, is left to its own loading).
std::vector<std::vector<std::uint8_t>> orbResourceManager::GroupPictureFiles(int group) const
{
    // The files wait in memory until their pictures are made: a group of many large pictures
    // has its first ones read ahead, and the rest read by their own loading.
    constexpr std::size_t kMostBytesAhead = 64u << 20;
    std::vector<std::vector<std::uint8_t>> files;
    std::size_t bytes = 0;
    // Each file once, however many resources name it; none whose picture is made already.
    std::unordered_set<std::string> taken;
    for (const auto& desc : m_lists[RES_TEXTURE])
    {
        const auto& texture = static_cast<const RTexture&>(*desc);
        if (texture.resgroup != group || texture.Created())
            continue;
        const std::string path = platform::ResolvePath(texture.filename);
        const auto made = m_fileTextures.find(path);
        if ((made != m_fileTextures.end() && !made->second.expired()) || !taken.insert(path).second)
            continue;
        std::string contents;
        if (!platform::ReadWholeFile(texture.filename, contents, platform::ReadLimit::Resource))
            continue;
        if (bytes + contents.size() > kMostBytesAhead)
            break;
        bytes += contents.size();
        files.emplace_back(contents.begin(), contents.end());
    }
    return files;
}

bool orbResourceManager::Precache(int group)
{
    // The group's pictures are decoded together on worker threads while they are made here, in
    // the script's order as before. A group of a few small pictures is decoded here: it takes a
    // few milliseconds, less than this thread would wait at the start for the workers' thread
    // stacks and heaps while the drawing driver starts its own threads beside it.
    constexpr std::size_t kLeastBytesAhead = 64 << 10;
    std::optional<platform::image::PicturesAhead> pictures;
    try
    {
        std::vector<std::vector<std::uint8_t>> files = GroupPictureFiles(group);
        std::size_t bytes = 0;
        for (const auto& file : files)
            bytes += file.size();
        if (bytes >= kLeastBytesAhead)
            pictures.emplace(std::move(files));
    }
    catch (const std::bad_alloc&)
    {
        // Decoding ahead only saves time: without the memory for it, each picture is made alone.
    }
    for (auto& list : m_lists)
        for (auto& desc : list)
            if (desc->resgroup == group && !desc->Get(*this))
                return false;
    return true;
}

void orbResourceManager::Purge()
{
    for (auto list = m_lists.rbegin(); list != m_lists.rend(); ++list)
        for (auto& desc : *list)
            desc->Free();
}
