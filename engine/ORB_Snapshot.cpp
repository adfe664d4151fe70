// Snapshots: the back buffer saved as a BMP file.
#include "engine/ORB_Impl.h"

#include "platform/image/BmpWriter.h"

void ORB_Impl::System_Snapshot(const char* filename)
{
    if (!m_device)
        return;
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    if (!m_device->ReadBackBuffer(pixels, width, height))
    {
        System_Log("Snapshot: the back buffer cannot be read");
        return;
    }
    platform::image::BmpSource source;
    source.pixels = pixels.data();
    source.width = width;
    source.height = height;
    source.pitch = width;
    std::string error;
    // Without a name the shot takes the first free number in the
    // executable's folder: an earlier shot is never written over.
    bool written = filename ? platform::image::WriteBmp(filename, source, error)
                            : !platform::image::WriteNumberedBmp(m_appPath, "shot", source, error).empty();
    if (!written)
        System_Log("Snapshot: %s", error.c_str());
}
