// The recording stand-in engine: what it records and the textures it answers for.
#include "engine/testing/RecordingORB.h"

#include "platform/graphics/Texture.h"
#include "platform/image/Image.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

RecordingORB::RecordingORB()
{
    _BecomeInstance();
}

HTEXTURE RecordingORB::AddTexture(int surfaceWidth, int surfaceHeight, int imageWidth, int imageHeight)
{
    // Handles are the map size plus one: the first AddTexture gives 1, the third gives 3. Nothing
    // erases from m_textures, so handles never repeat, and 0 is never issued.
    HTEXTURE handle = static_cast<HTEXTURE>(m_textures.size() + 1);
    // A negative image size means none was given: AddTexture(64, 32) stores an image of 64 x 32,
    // AddTexture(64, 32, 50) one of 50 x 32.
    m_textures[handle] = {surfaceWidth, surfaceHeight, imageWidth < 0 ? surfaceWidth : imageWidth,
                          imageHeight < 0 ? surfaceHeight : imageHeight};
    return handle;
}

void RecordingORB::QueueRandomFractions(const std::vector<float>& fractions)
{
    m_queuedFractions.insert(m_queuedFractions.end(), fractions.begin(), fractions.end());
}

void RecordingORB::ClearRecording()
{
    lines.clear();
    triples.clear();
    quads.clear();
    randomCalls.clear();
    logLines.clear();
}

float RecordingORB::NextFraction()
{
    // The index only moves forward and ClearRecording does not rewind it, so each queued fraction
    // is used once; fractions queued later are appended after those already used.
    if (m_nextFraction < m_queuedFractions.size())
        return m_queuedFractions[m_nextFraction++];
    return m_randomFraction;
}

void RecordingORB::System_Log(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // This first pass formats into nothing just to learn the length, on a copy of the list,
    // because vsnprintf consumes the va_list it is given and args is still needed below.
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string line(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(&line[0], line.size() + 1, format, args);
    va_end(args);
    logLines.push_back(line);
}

int RecordingORB::Random_Int(int min, int max)
{
    randomCalls.push_back({static_cast<float>(min), static_cast<float>(max)});
    // Example: Random_Int(3, 7) with fraction 0.6 gives 3 + int(4 * 0.6) = 3 + 2 = 5; a fraction
    // of 0.99 gives 6, and only a fraction of 1 reaches 7.
    return min + static_cast<int>(static_cast<float>(max - min) * NextFraction());
}

float RecordingORB::Random_Float(float min, float max)
{
    randomCalls.push_back({min, max});
    return min + (max - min) * NextFraction();
}

void RecordingORB::Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color, float z)
{
    lines.push_back({x1, y1, x2, y2, color, z});
}

void RecordingORB::Gfx_RenderTriple(const orbTriple* triple)
{
    // The triple is copied, so the recording keeps what was asked even if the caller reuses its
    // buffer afterwards.
    triples.push_back(*triple);
}

void RecordingORB::Gfx_RenderQuad(const orbQuad* quad)
{
    quads.push_back(*quad);
}

int RecordingORB::Texture_GetWidth(HTEXTURE tex, bool bOriginal)
{
    int pixelWidth, pixelHeight;  // textures with pixels, below
    // Pixel textures are looked up first; their handles start at 0x10000, apart from AddTexture's
    // small handles.
    if (PixelTextureSize(tex, bOriginal, pixelWidth, pixelHeight))
        return pixelWidth;
    auto found = m_textures.find(tex);
    if (found == m_textures.end())
        return 0;
    return bOriginal ? found->second.imageWidth : found->second.surfaceWidth;
}

int RecordingORB::Texture_GetHeight(HTEXTURE tex, bool bOriginal)
{
    int pixelWidth, pixelHeight;  // textures with pixels, below
    if (PixelTextureSize(tex, bOriginal, pixelWidth, pixelHeight))
        return pixelHeight;
    auto found = m_textures.find(tex);
    if (found == m_textures.end())
        return 0;
    return bOriginal ? found->second.imageHeight : found->second.surfaceHeight;
}

// ---- Textures with pixels (texture loading, cache and preloader tests) ----

namespace {

class PixelTexture : public platform::graphics::Texture
{
public:
    PixelTexture(int width, int height) : Texture(width, height, false) {}
    explicit PixelTexture(platform::image::Image&& image) : Texture(std::move(image)) {}
};

} // namespace

HTEXTURE RecordingORB::AddPixelTexture(std::unique_ptr<platform::graphics::Texture> texture)
{
    // A unique_lock is needed because the wait below releases the mutex while blocked and takes it
    // back before checking.
    std::unique_lock<std::mutex> lock(m_pixelMutex);
    HTEXTURE handle = m_nextPixelTexture++;
    m_pixelTextures[handle] = std::move(texture);
    // The texture is already in the map before the caller waits. Each waiting call takes the next
    // ticket; RunUploads marks every ticket issued so far as run, and clearing the flag releases
    // all waiters. Example: two threads wait with tickets 1 and 2, RunUploads sets the run count
    // to 2 and both return; a third thread then gets ticket 3 and waits for the next RunUploads.
    if (m_uploadsOnMainThread && std::this_thread::get_id() != m_mainThread)
    {
        const std::uint64_t ticket = ++m_uploadsAsked;
        m_uploaded.wait(lock, [&] { return m_uploadsRun >= ticket || !m_uploadsOnMainThread; });
    }
    return handle;
}

platform::graphics::Texture* RecordingORB::FindPixelTexture(HTEXTURE tex) const
{
    std::lock_guard<std::mutex> lock(m_pixelMutex);
    auto found = m_pixelTextures.find(tex);
    // The lock covers only the lookup; the pointer is used after it is released, so the texture
    // must not be freed meanwhile.
    return found == m_pixelTextures.end() ? nullptr : found->second.get();
}

bool RecordingORB::PixelTextureSize(HTEXTURE tex, bool bOriginal, int& width, int& height) const
{
    const platform::graphics::Texture* texture = FindPixelTexture(tex);
    if (!texture)
        return false;
    width = bOriginal ? texture->ImageWidth() : texture->Width();
    height = bOriginal ? texture->ImageHeight() : texture->Height();
    return true;
}

HTEXTURE RecordingORB::Texture_Create(int width, int height)
{
    if (width < 1 || height < 1)
        return 0;
    return AddPixelTexture(std::make_unique<PixelTexture>(width, height));
}

HTEXTURE RecordingORB::Texture_Load(const char* filename, std::uint32_t size, bool)
{
    // A nonzero size means filename points at image bytes in memory; such loads are counted and
    // reported under the name "".
    const std::string name = size ? std::string() : std::string(filename ? filename : "");
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(m_pixelMutex);
        ++m_loadCounts[name];
        // The hook is copied under the lock and called after it is released, so the hook may call
        // LoadCount or SetLoadHook without blocking on the non-recursive mutex.
        hook = m_loadHook;
    }
    if (hook)
        hook(name);

    const void* data = filename;
    void* loaded = nullptr;
    if (!size)
    {
        // Resource_Load fills size with the file's length, so the decode below gets a matching
        // pointer and size on both paths.
        loaded = Resource_Load(name.c_str(), &size);
        if (!loaded)
            return 0;
        data = loaded;
    }
    platform::image::Image image;
    std::string error;
    const bool decoded = platform::image::Decode(data, size, image, error);
    // The file buffer is freed before the decode result is checked, so it is released whether or
    // not decoding succeeded.
    if (loaded)
        Resource_Free(loaded);
    if (!decoded)
        return 0;
    return AddPixelTexture(std::make_unique<PixelTexture>(std::move(image)));
}

void RecordingORB::Texture_Free(HTEXTURE tex)
{
    // Declared before the lock guard, the moved-out texture is destroyed after the guard has
    // released the mutex, so its destructor runs outside the lock.
    std::unique_ptr<platform::graphics::Texture> freed;
    std::lock_guard<std::mutex> lock(m_pixelMutex);
    auto found = m_pixelTextures.find(tex);
    if (found == m_pixelTextures.end())
        return;
    freed = std::move(found->second);
    m_pixelTextures.erase(found);
}

int RecordingORB::Texture_GetSize(HTEXTURE tex, bool bOriginal)
{
    const platform::graphics::Texture* texture = FindPixelTexture(tex);
    if (!texture)
        return 0;
    // With bOriginal the answer is the image's pixel count; otherwise it is the byte size of the
    // padded surface.
    return bOriginal ? texture->ImageWidth() * texture->ImageHeight() : static_cast<int>(texture->SurfaceBytes());
}

std::uint32_t* RecordingORB::Texture_Lock(HTEXTURE tex, bool bReadOnly, int left, int top, int width, int height)
{
    platform::graphics::Texture* texture = FindPixelTexture(tex);
    if (!texture)
        return nullptr;
    // A region is locked only when width and height are both nonzero; otherwise the whole texture
    // is locked and left and top are ignored.
    if (width && height)
    {
        platform::graphics::Rect area{left, top, width, height};
        return texture->Lock(bReadOnly, &area);
    }
    return texture->Lock(bReadOnly);
}

void RecordingORB::Texture_Unlock(HTEXTURE tex)
{
    if (platform::graphics::Texture* texture = FindPixelTexture(tex))
        texture->Unlock();
}

bool RecordingORB::Texture_SetPlanes(HTEXTURE tex, platform::image::YCbCrPicture& planes)
{
    platform::graphics::Texture* texture = FindPixelTexture(tex);
    return texture && texture->SetPlanes(planes);
}

float RecordingORB::Timer_GetFPS()
{
    const float fps = m_fps;
    // m_fps starts at -1, so any negative value falls back to the engine core's own rate;
    // SetFPS(-1) restores that.
    return fps < 0 ? ORB_Impl::Timer_GetFPS() : fps;
}

int RecordingORB::LiveTextures() const
{
    std::lock_guard<std::mutex> lock(m_pixelMutex);
    return static_cast<int>(m_pixelTextures.size());
}

int RecordingORB::LoadCount(const std::string& file) const
{
    std::lock_guard<std::mutex> lock(m_pixelMutex);
    auto found = m_loadCounts.find(file);
    return found == m_loadCounts.end() ? 0 : found->second;
}

void RecordingORB::SetLoadHook(std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(m_pixelMutex);
    m_loadHook = std::move(hook);
}

void RecordingORB::SetUploadsOnMainThread(bool wait)
{
    std::lock_guard<std::mutex> lock(m_pixelMutex);
    m_uploadsOnMainThread = wait;
    m_uploaded.notify_all();
}

void RecordingORB::RunUploads()
{
    std::lock_guard<std::mutex> lock(m_pixelMutex);
    // Threads that start waiting after this call get a later ticket and need another RunUploads.
    m_uploadsRun = m_uploadsAsked;
    m_uploaded.notify_all();
}
// ---- end of textures with pixels ----
