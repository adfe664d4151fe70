// Handles of textures and render-target textures under one mutex.
#include "engine/TextureTable.h"

#include <algorithm>

// 0 is skipped because Add returns 0 for a texture that could not be made. If the counter wraps
// around, 0 and live handles are still passed over.
HTEXTURE CTextureTable::_NextHandle()
{
    // Handles are not reused while any is alive, so a stale one finds nothing
    // rather than another texture.
    do
        ++m_lastHandle;
    while (m_lastHandle == 0 || m_entries.count(m_lastHandle));
    return m_lastHandle;
}

std::size_t CTextureTable::SurfaceBytes(int sourceWidth, int sourceHeight)
{
    // A side no device takes counts as the largest it does: no such texture is made, and the
    // product stays far inside a size_t.
    using platform::graphics::kMaxTextureSide;
    using platform::graphics::NextPowerOfTwo;
    // Sides below 1, negative ones included, count as 1. Example: 100 x 300 gives 128 x 512 x 4 =
    // 262144 bytes.
    const auto side = [](int size) {
        return static_cast<std::size_t>(NextPowerOfTwo(std::clamp(size, 1, kMaxTextureSide)));
    };
    return side(sourceWidth) * side(sourceHeight) * 4;
}

bool CTextureTable::Reserve(int sourceWidth, int sourceHeight)
{
    // Computed before the lock because it reads no shared state.
    const std::size_t bytes = SurfaceBytes(sourceWidth, sourceHeight);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Written as a subtraction so that m_heldBytes + bytes cannot overflow. This relies on
    // m_heldBytes never exceeding kMostBytes, which this check keeps.
    if (bytes > kMostBytes - m_heldBytes)
        return false;
    m_heldBytes += bytes;
    return true;
}

std::size_t CTextureTable::HeldBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_heldBytes;
}

HTEXTURE CTextureTable::Add(std::unique_ptr<platform::graphics::Texture> texture, int sourceWidth, int sourceHeight)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!texture)
    {
        // What is given back equals what Reserve counted only when the caller passes the same size
        // it reserved with.
        m_heldBytes -= SurfaceBytes(sourceWidth, sourceHeight);
        return 0;
    }
    HTEXTURE handle = _NextHandle();
    platform::graphics::Texture* raw = texture.get();
    // The raw pointer serves Find for both kinds of entry; the owner is kept separately.
    m_entries.emplace(handle, SEntry{raw, std::move(texture), sourceWidth, sourceHeight});
    return handle;
}

HTEXTURE CTextureTable::AddTargetTexture(platform::graphics::Texture& texture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    HTEXTURE handle = _NextHandle();
    // The sizes are 0 and nothing is counted in the held bytes, since the table neither owns nor
    // reserved room for this texture.
    m_entries.emplace(handle, SEntry{&texture, nullptr, 0, 0});
    return handle;
}

std::unique_ptr<platform::graphics::Texture> CTextureTable::Remove(HTEXTURE handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(handle);
    // A render target's entry is refused, so a caller can never get its texture and free it.
    if (found == m_entries.end() || !found->second.owned)
        return nullptr;
    std::unique_ptr<platform::graphics::Texture> owned = std::move(found->second.owned);
    m_heldBytes -= SurfaceBytes(found->second.sourceWidth, found->second.sourceHeight);
    m_entries.erase(found);
    return owned;
}

void CTextureTable::RemoveTargetTexture(HTEXTURE handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(handle);
    // Only target entries are dropped here, so an owned texture cannot leave without its room
    // being given back.
    if (found != m_entries.end() && !found->second.owned)
        m_entries.erase(found);
}

std::vector<std::unique_ptr<platform::graphics::Texture>> CTextureTable::RemoveAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::unique_ptr<platform::graphics::Texture>> owned;
    for (auto it = m_entries.begin(); it != m_entries.end();)
    {
        if (it->second.owned)
        {
            m_heldBytes -= SurfaceBytes(it->second.sourceWidth, it->second.sourceHeight);
            owned.push_back(std::move(it->second.owned));
            // erase returns the next iterator, which keeps the loop valid while entries are
            // removed; render targets' entries stay.
            it = m_entries.erase(it);
        }
        else
            ++it;
    }
    return owned;
}

platform::graphics::Texture* CTextureTable::Find(HTEXTURE handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(handle);
    return found == m_entries.end() ? nullptr : found->second.texture;
}

bool CTextureTable::SourceSize(HTEXTURE handle, int& width, int& height) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(handle);
    // Render targets' entries store 0 x 0, which is not a picture's size, so they answer false.
    if (found == m_entries.end() || !found->second.owned)
        return false;
    width = found->second.sourceWidth;
    height = found->second.sourceHeight;
    return true;
}
