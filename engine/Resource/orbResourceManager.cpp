// The resource script manager: descriptor lists, lookups, precaching and purging.
#include "engine/Resource/orbResourceManager.h"

#include "engine/Resource/ResScriptReader.h"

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
    for (const auto& desc : m_lists[kind])
        if (desc->name == name)
            return desc.get();
    return nullptr;
}

void orbResourceManager::AddRes(int kind, std::unique_ptr<ResDesc> desc)
{
    m_lists[kind].push_front(std::move(desc));
}

HTEXTURE orbResourceManager::GetTexture(const std::string& name, int resgroup)
{
    if (ResDesc* desc = FindRes(RES_TEXTURE, name))
        return static_cast<HTEXTURE>(desc->Get(*this));
    HTEXTURE texture = m_orb->Texture_Load(name.c_str(), 0, false);
    if (texture)
        AddRes(RES_TEXTURE, std::make_unique<RTexture>(name, resgroup, texture));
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

bool orbResourceManager::Precache(int group)
{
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
