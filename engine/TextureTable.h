// The engine's textures by handle: those it made, with the size of the
// picture each was made from and a bound on what they hold together, and the
// textures of render targets. Safe on
// any thread: the texture preloader makes and frees textures while the main
// thread draws.
#pragma once

#include "engine/ORB.h"
#include "platform/graphics/Texture.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class CTextureTable
{
public:
    // What the listed textures may hold at once, counted as their surfaces at 4 bytes a pixel:
    // five times every picture of the demo game (about 47 MB), some sixty pictures of the
    // screen's size, and four of the largest picture there may be (4096 x 4096, 64 MB).
    static constexpr std::size_t kMostBytes = std::size_t{256} << 20;

    // What a texture for a picture of that size is counted as: its power-of-two surface.
    static std::size_t SurfaceBytes(int sourceWidth, int sourceHeight);
    // Sets aside the room of a texture for a picture of that size before it is made; false,
    // setting nothing aside, when the textures held and set aside would then pass the bound.
    bool Reserve(int sourceWidth, int sourceHeight);
    // What the listed textures and those set aside hold, in bytes.
    std::size_t HeldBytes() const;

    // Owns the texture and lists it with its picture's size, in the room Reserve set aside for
    // that size; without a texture (it could not be made), the room is given back and 0 returned.
    HTEXTURE Add(std::unique_ptr<platform::graphics::Texture> texture, int sourceWidth, int sourceHeight);
    // A render target's texture: reachable by handle, not listed, not owned.
    HTEXTURE AddTargetTexture(platform::graphics::Texture& texture);

    // Takes a listed texture out and hands it over, with its room; null for other handles,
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
    std::size_t m_heldBytes = 0;
};
