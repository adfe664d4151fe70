// The engine's textures by handle: those it made, with the size of the
// picture each was made from, and the textures of render targets. Safe on
// any thread: the texture preloader makes and frees textures while the main
// thread draws.
#pragma once

#include "engine/ORB.h"
#include "platform/graphics/Texture.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class CTextureTable
{
public:
    // Owns the texture and lists it with its picture's size.
    HTEXTURE Add(std::unique_ptr<platform::graphics::Texture> texture, int sourceWidth, int sourceHeight);
    // A render target's texture: reachable by handle, not listed, not owned.
    HTEXTURE AddTargetTexture(platform::graphics::Texture& texture);

    // Takes a listed texture out and hands it over; null for other handles,
    // which stay (a render target's texture is not the caller's to free).
    std::unique_ptr<platform::graphics::Texture> Remove(HTEXTURE handle);
    void RemoveTargetTexture(HTEXTURE handle);
    // Takes every listed texture out, for the end of the device.
    std::vector<std::unique_ptr<platform::graphics::Texture>> RemoveAll();

    // Null for unknown handles and 0.
    platform::graphics::Texture* Find(HTEXTURE handle) const;
    // The picture's size of a listed texture; false for others.
    bool SourceSize(HTEXTURE handle, int& width, int& height) const;

private:
    struct SEntry
    {
        platform::graphics::Texture* texture;
        std::unique_ptr<platform::graphics::Texture> owned;  // null for a target's texture
        int sourceWidth;
        int sourceHeight;
    };

    HTEXTURE _NextHandle();

    mutable std::mutex m_mutex;
    std::unordered_map<HTEXTURE, SEntry> m_entries;
    HTEXTURE m_lastHandle = 0;
};
