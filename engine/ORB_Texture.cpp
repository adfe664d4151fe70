// Textures: made empty or from image files, listed with their picture's size,
// sized, locked and freed. The texture preloader's thread makes and frees
// textures too; the device and the table take care of that, and textures
// freed there reach their end on the main thread.
#include "engine/ORB_Impl.h"

#include "platform/image/Image.h"

#include <functional>
#include <new>
#include <string>
#include <utility>

namespace {

// The results the message names, as Direct3D's texture creator gave them:
// the file's data cannot be read, or the device will not take the picture.
constexpr long kInvalidData = -2005529767;
constexpr long kInvalidCall = -2005530516;

std::string PictureSize(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Bytes, or whole megabytes (rounded up) from one megabyte on.
std::string Amount(std::size_t bytes)
{
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    return bytes < kMegabyte ? std::to_string(bytes) + " bytes"
                             : std::to_string((bytes + kMegabyte - 1) / kMegabyte) + " MB";
}

} // namespace

HTEXTURE ORB_Impl::Texture_Create(int width, int height)
{
    std::string reason = "the graphics device does not take a texture of " + PictureSize(width, height);
    HTEXTURE texture = 0;
    if (m_device)
        texture = _MakeTexture(width, height, [&] { return m_device->CreateTexture(width, height); }, reason);
    if (texture)
        return texture;
    if (m_device)
        System_Log("Texture_Create: %s", reason.c_str());
    _PostError("Can't create texture");
    return 0;
}

HTEXTURE ORB_Impl::Texture_Load(const char* filename, std::uint32_t size, bool bMipmap)
{
    // Mipmaps are not made: the engine draws 2-D pictures at about their own size.
    if (!filename)
        return 0;
    void* loaded = nullptr;
    const void* data = filename;
    std::uint32_t bytes = size;
    if (size == 0)
    {
        loaded = Resource_Load(filename, &bytes);
        if (!loaded)
            return 0;
        data = loaded;
    }
    platform::image::Image image;
    std::string reason;
    long result = kInvalidData;
    HTEXTURE texture = 0;
    if (platform::image::Decode(data, bytes, image, reason))
    {
        result = kInvalidCall;
        const int width = image.width, height = image.height;
        reason = "the graphics device does not take a picture of " + PictureSize(width, height);
        if (m_device)
            texture = _MakeTexture(width, height, [&] { return m_device->CreateTexture(std::move(image)); }, reason);
    }
    if (loaded)
        Resource_Free(loaded);
    if (texture)
        return texture;
    // The file leads the reason, with its size, so that the picture refused can be found.
    if (size == 0)
        reason = std::string(filename) + " (" + std::to_string(bytes) + " bytes): " + reason;
    System_Log("Texture_Load: %s", reason.c_str());
    std::string code = std::to_string(result);
    _PostError(("Can't create texture, HRESULT1 = " + code + ", HRESULT2 = " + code +
                "\nFileName: " + (size == 0 ? filename : ""))
                   .c_str());
    return 0;
}

HTEXTURE ORB_Impl::_MakeTexture(int width, int height,
                                const std::function<std::unique_ptr<platform::graphics::Texture>()>& make,
                                std::string& reason)
{
    if (!m_textures.Reserve(width, height))
    {
        reason = "a texture of " + PictureSize(width, height) + " (" +
                 Amount(CTextureTable::SurfaceBytes(width, height)) + ") would take the textures held (" +
                 Amount(m_textures.HeldBytes()) + ") past the " + Amount(CTextureTable::kMostBytes) +
                 " they may hold together";
        return 0;
    }
    std::unique_ptr<platform::graphics::Texture> texture;
    try
    {
        texture = make();
    }
    catch (const std::bad_alloc&)
    {
        // The bound leaves room for any texture in a machine of a few gigabytes, yet the memory
        // may have gone elsewhere: the texture is refused, and the program goes on.
        reason = "not enough memory for a texture of " + PictureSize(width, height);
    }
    return m_textures.Add(std::move(texture), width, height);
}

void ORB_Impl::Texture_Free(HTEXTURE tex)
{
    std::unique_ptr<platform::graphics::Texture> texture = m_textures.Remove(tex);
    if (!texture)
        return;
    if (std::this_thread::get_id() != m_mainThread)
    {
        // The main thread may be drawing with it; it goes when no scene is open.
        std::lock_guard<std::mutex> lock(m_freedMutex);
        m_freedTextures.push_back(std::move(texture));
        return;
    }
    _ForgetTexture(texture.get());
}

void ORB_Impl::_DestroyFreedTextures()
{
    std::vector<std::unique_ptr<platform::graphics::Texture>> freed;
    {
        std::lock_guard<std::mutex> lock(m_freedMutex);
        freed.swap(m_freedTextures);
    }
    for (std::unique_ptr<platform::graphics::Texture>& texture : freed)
        _ForgetTexture(texture.get());
}

int ORB_Impl::Texture_GetWidth(HTEXTURE tex, bool bOriginal)
{
    int width = 0, height = 0;
    if (bOriginal)
        return m_textures.SourceSize(tex, width, height) ? width : 0;
    platform::graphics::Texture* texture = m_textures.Find(tex);
    return texture ? texture->Width() : 0;
}

int ORB_Impl::Texture_GetHeight(HTEXTURE tex, bool bOriginal)
{
    int width = 0, height = 0;
    if (bOriginal)
        return m_textures.SourceSize(tex, width, height) ? height : 0;
    platform::graphics::Texture* texture = m_textures.Find(tex);
    return texture ? texture->Height() : 0;
}

int ORB_Impl::Texture_GetSize(HTEXTURE tex, bool bOriginal)
{
    int width = 0, height = 0;
    if (bOriginal)
        return m_textures.SourceSize(tex, width, height) ? width * height : 0;
    platform::graphics::Texture* texture = m_textures.Find(tex);
    return texture ? static_cast<int>(texture->SurfaceBytes()) : 0;
}

std::uint32_t* ORB_Impl::Texture_Lock(HTEXTURE tex, bool bReadOnly, int left, int top, int width, int height)
{
    platform::graphics::Texture* texture = m_textures.Find(tex);
    // Compressed pictures are refused without a word; a render target's
    // surface has the right format but cannot be locked, which is an error.
    if (texture && texture->Format() != platform::image::PixelFormat::Bgra8)
        return nullptr;
    platform::graphics::Rect area{left, top, width, height};
    std::uint32_t* pixels = texture ? texture->Lock(bReadOnly, width && height ? &area : nullptr) : nullptr;
    if (!pixels)
        _PostError("Can't lock texture");
    return pixels;
}

void ORB_Impl::Texture_Unlock(HTEXTURE tex)
{
    if (platform::graphics::Texture* texture = m_textures.Find(tex))
        texture->Unlock();
}

bool ORB_Impl::Texture_SetPlanes(HTEXTURE tex, platform::image::YCbCrPicture& planes)
{
    platform::graphics::Texture* texture = m_textures.Find(tex);
    return texture && texture->SetPlanes(planes);
}
