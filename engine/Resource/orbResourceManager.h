// orbResourceManager: the named resources of a resource script, each
// created the first time it is asked for.
#pragma once

#include "engine/ORB.h"
#include "engine/Resource/ResDesc.h"
#include "engine/Sprite/orbEngineReference.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class orbSprite;
class orbAnimation;

// The manager owns its descriptors and, through them, every resource they
// created; it frees them all when it is destroyed. Messages about the script
// go to the engine log. Main thread only.
class orbResourceManager
{
public:
    explicit orbResourceManager(const char* scriptName);
    ~orbResourceManager();
    orbResourceManager(const orbResourceManager&) = delete;
    orbResourceManager& operator=(const orbResourceManager&) = delete;

    // The descriptor of that kind (an EResKind) and name, compared exactly;
    // null when there is none.
    ResDesc* FindRes(int kind, const std::string& name) const;
    // Puts a descriptor at the head of its kind's list, where FindRes and
    // Precache meet it first.
    void AddRes(int kind, std::unique_ptr<ResDesc> desc);

    // The Texture resource of that name; without one, the file of that name
    // loaded and registered as a Texture resource of the group. 0 on failure and for no name.
    HTEXTURE GetTexture(const std::string& name, int resgroup = 0);
    // The texture of the picture file, made when no Texture resource holds it yet: every
    // resource that names one file (in any spelling that finds it) shares one picture, however
    // many there are. Null when the file gives no texture.
    std::shared_ptr<const SFileTexture> FileTexture(const std::string& filename);
    orbSprite* GetSprite(const std::string& name);
    orbAnimation* GetAnimation(const std::string& name);

    // Creates every resource of the group, kinds in index order, each list
    // from its head; stops at the first that fails. True when none failed.
    bool Precache(int group = 1);
    // Frees every created resource; the descriptors stay.
    void Purge();

private:
    std::vector<std::vector<std::uint8_t>> GroupPictureFiles(int group) const;

    orbEngineReference m_orb;
    std::array<std::deque<std::unique_ptr<ResDesc>>, RES_KIND_COUNT> m_lists;
    // The descriptors of each kind by name, so that a script of many blocks is not read in
    // quadratic time: each new block asks whether its name is taken.
    std::array<std::unordered_map<std::string, ResDesc*>, RES_KIND_COUNT> m_byName;
    // The pictures made, by the path their file resolves to. The Texture resources own them;
    // this only finds them.
    std::unordered_map<std::string, std::weak_ptr<const SFileTexture>> m_fileTextures;
};
