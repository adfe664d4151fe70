// RecordingORB: a stand-in engine core for tests of code that draws through ORB.
#pragma once

#include "engine/ORB_Impl.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::graphics {
class Texture;
}

// While one lives, orbCreate and orbCreateChecked hand it out instead of
// making the real engine, so that objects which take their engine reference
// themselves draw into it. It records the lines, triangles and quads it is
// asked to draw (with or without an open scene), answers the texture sizes a
// test declares, returns scripted random numbers and keeps the engine-log
// lines. Everything else is the real engine core's. One at a time, made while
// no other engine lives; the test owns it, and Release never destroys it.
class RecordingORB : public ORB_Impl
{
public:
    struct SLine
    {
        float x1, y1, x2, y2;
        std::uint32_t color;
        float z;
    };

    struct SRandomCall
    {
        float min, max;
    };

    RecordingORB();
    RecordingORB(const RecordingORB&) = delete;
    RecordingORB& operator=(const RecordingORB&) = delete;

    // References taken through orbCreate and not yet released.
    int References() const { return _References(); }

    // A texture with the given surface size and image size (the surface size
    // when not given); handles count up from 1.
    HTEXTURE AddTexture(int surfaceWidth, int surfaceHeight, int imageWidth = -1, int imageHeight = -1);

    // Every random number, float or integer, is min + (max - min) * f: f is the
    // next queued fraction, or the standing fraction (0 at first) once the
    // queue is empty. Integers are truncated toward min.
    void QueueRandomFractions(const std::vector<float>& fractions);
    void SetRandomFraction(float fraction) { m_randomFraction = fraction; }

    // Forgets what was drawn, asked and logged so far.
    void ClearRecording();

    std::vector<SLine> lines;
    std::vector<orbTriple> triples;
    std::vector<orbQuad> quads;
    std::vector<SRandomCall> randomCalls;  // bounds of every Random_Float and Random_Int, in order
    std::vector<std::string> logLines;     // System_Log lines, formatted, without the newline

    void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    int Random_Int(int min, int max) override;
    float Random_Float(float min, float max) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color = 0xFFFFFFFF,
                        float z = 0.5f) override;
    void Gfx_RenderTriple(const orbTriple* triple) override;
    void Gfx_RenderQuad(const orbQuad* quad) override;
    // Unknown handles, 0 included, measure 0 x 0.
    int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) override;
    int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) override;

private:
    struct STexture
    {
        int surfaceWidth, surfaceHeight, imageWidth, imageHeight;
    };

    float NextFraction();

    std::map<HTEXTURE, STexture> m_textures;
    std::vector<float> m_queuedFractions;
    std::size_t m_nextFraction = 0;
    float m_randomFraction = 0.0f;

    // ---- Textures with pixels (texture loading, cache and preloader tests) ----
public:
    // Texture_Create and Texture_Load make textures that hold pixels as the
    // device does: the surface padded to powers of two, the padding
    // transparent black, DDS files with compressed pixels not lockable. Files
    // are read with Resource_Load and decoded by the platform's decoders.
    // These textures may be made, locked and freed on any thread (one thread
    // per texture at a time); AddTexture's are not touched by them.
    HTEXTURE Texture_Create(int width, int height) override;
    HTEXTURE Texture_Load(const char* filename, std::uint32_t size = 0, bool bMipmap = false) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetSize(HTEXTURE tex, bool bOriginal = false) override;
    std::uint32_t* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0, int width = 0,
                                int height = 0) override;
    void Texture_Unlock(HTEXTURE tex) override;
    bool Texture_SetPlanes(HTEXTURE tex, platform::image::YCbCrPicture& planes) override;
    // The engine's own frame rate until SetFPS gives one.
    float Timer_GetFPS() override;
    void SetFPS(float fps) { m_fps = fps; }

    int LiveTextures() const;                      // made and not freed yet
    int LoadCount(const std::string& file) const;  // Texture_Load calls with that name
    // Runs at the start of every Texture_Load, on the loading thread, with the
    // file name ("" for an image in memory).
    void SetLoadHook(std::function<void(const std::string&)> hook);
    // While set, Texture_Create and Texture_Load called on any thread but the
    // one that made this stand-in return only once that thread has called
    // RunUploads, as textures made off the device's thread wait for their upload.
    void SetUploadsOnMainThread(bool wait);
    void RunUploads();

private:
    bool PixelTextureSize(HTEXTURE tex, bool bOriginal, int& width, int& height) const;
    HTEXTURE AddPixelTexture(std::unique_ptr<platform::graphics::Texture> texture);
    platform::graphics::Texture* FindPixelTexture(HTEXTURE tex) const;

    mutable std::mutex m_pixelMutex;
    std::condition_variable m_uploaded;
    std::map<HTEXTURE, std::unique_ptr<platform::graphics::Texture>> m_pixelTextures;
    HTEXTURE m_nextPixelTexture = 0x10000;  // apart from AddTexture's handles
    std::map<std::string, int> m_loadCounts;
    std::function<void(const std::string&)> m_loadHook;
    std::atomic<float> m_fps{-1.0f};
    std::thread::id m_mainThread = std::this_thread::get_id();
    bool m_uploadsOnMainThread = false;
    std::uint64_t m_uploadsAsked = 0;
    std::uint64_t m_uploadsRun = 0;
    // ---- end of textures with pixels ----
};
