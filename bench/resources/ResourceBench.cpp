// Loading a folder of textures with and without the preloader, and the frame time while the preloader works.
//
// Usage: bench_resources [folder] [files]
// The pictures (PNG, JPEG, DDS) of the folder and its subfolders, the first
// `files` of them by name when that is given; a file of such a name that does
// not load as a picture is said and not counted, and a folder that is not
// there or holds no picture is a usage error. Without a folder (or with an empty name, ""), files noisy
// 512 x 512 PNG pictures (24 by default) are made first in
// $XDG_CACHE_HOME/quendral-bench-resources (or ~/.cache/...), where the log is
// written too. The engine runs windowed on OpenGL, so run it with
// SDL_VIDEODRIVER=offscreen where there is no display.
#include "Brackwen/Engine/Preloader/CResourcePreloadManager.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "bench/BenchArgs.h"
#include "bench/BenchCache.h"
#include "bench/BenchInterruption.h"
#include "engine/ORB.h"
#include "platform/files/Files.h"
#include "platform/system/SystemInfo.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Brackwen::CResourceManager;
using Brackwen::CResourcePreloadManager;

const int kSide = 512;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

std::vector<std::string> MakePictures(const std::string& folder, int count)
{
    std::filesystem::create_directories(folder);
    std::mt19937 random(1);
    std::vector<unsigned char> rgba(static_cast<size_t>(kSide) * kSide * 4);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i)
    {
        // Smooth gradients with noise: compresses like a painted scene, not like a flat colour.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                unsigned char* p = &rgba[(static_cast<size_t>(y) * kSide + x) * 4];
                p[0] = static_cast<unsigned char>(x / 2 + random() % 24);
                p[1] = static_cast<unsigned char>(y / 2 + random() % 24);
                p[2] = static_cast<unsigned char>((x + y + i * 40) / 4);
                p[3] = 255;
            }
        files.push_back(folder + "/picture" + std::to_string(i) + ".png");
        stbi_write_png(files.back().c_str(), kSide, kSide, 4, rgba.data(), kSide * 4);
    }
    return files;
}

// Frame intervals of the running loop.
struct SFrames
{
    std::vector<double> ms;
    Clock::time_point last;

    void Start()
    {
        ms.clear();
        last = Clock::now();
    }
    void Tick()
    {
        const Clock::time_point now = Clock::now();
        ms.push_back(Milliseconds(now - last));
        last = now;
    }
    void Print(const char* label) const
    {
        if (ms.empty())
            return;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double average = std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
        std::printf("%-34s %6zu frames  avg %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", label, sorted.size(), average,
                    sorted[sorted.size() * 99 / 100], sorted.back());
    }
};

ORB* g_orb = nullptr;
CResourcePreloadManager* g_preloader = nullptr;
SFrames g_frames;
int g_frameLimit = 0;
int g_filesToLoad = 0;

int LoadedFiles()
{
    int loaded = 0;
    for (const Brackwen::SPreloadFolder& folder : g_preloader->Folders())
        for (const Brackwen::SPreloadFile& file : folder.files)
            loaded += file.loaded;
    return loaded;
}

bool Frame()
{
    g_frames.Tick();
    if (g_preloader)
    {
        g_preloader->Update(g_orb->Timer_GetDelta());
        return LoadedFiles() >= g_filesToLoad;
    }
    return static_cast<int>(g_frames.ms.size()) >= g_frameLimit;
}

bool Render()
{
    g_orb->Gfx_BeginScene();
    g_orb->Gfx_Clear(0xFF000000);
    for (int i = 0; i < 200; ++i)
        g_orb->Gfx_RenderLine(0, i * 3.0f, 1024, i * 3.0f, 0xFF808080);
    g_orb->Gfx_EndScene();
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    NoteBenchInterruptions();
    const char* usage = "bench_resources [folder] [files]";
    MostArguments(argc, argv, 2, usage);
    const int count = CountArgument(argc, argv, 2, 24, 1, 100000, usage);
    std::string folder = argc > 1 ? argv[1] : std::string();
    std::error_code error;
    if (folder.empty())
    {
        folder = (BenchCacheFolder("quendral-bench-resources") / "pictures").string();
        std::filesystem::remove_all(folder);
        MakePictures(folder, count);
    }
    else if (!std::filesystem::is_directory(folder, error))
        return UsageError(argv[0], "\"" + folder + "\" is no folder", usage);

    g_orb = orbCreate();
    g_orb->System_SetStateBool(ORB_WINDOWED, true);
    g_orb->System_SetStateBool(ORB_USESOUND, false);
    g_orb->System_SetStateInt(ORB_SCREENWIDTH, 1024);
    g_orb->System_SetStateInt(ORB_SCREENHEIGHT, 768);
    g_orb->System_SetStateFunc(ORB_FRAMEFUNC, &Frame);
    g_orb->System_SetStateFunc(ORB_RENDERFUNC, &Render);
    const std::string log = (BenchCacheFolder("quendral-bench-resources") / "bench_resources.log").string();
    g_orb->System_SetStateString(ORB_LOGFILE, log.c_str());
    if (!g_orb->System_Initiate())
    {
        std::printf("The engine did not start: %s (see %s)\n", g_orb->System_GetErrorMessage(), log.c_str());
        g_orb->Release();
        return 1;
    }
    CResourceManager& cache = *Brackwen::GetResourceManager();
    auto preloader = std::make_unique<CResourcePreloadManager>(cache, platform::UsableProcessorCount());
    preloader->SetMaxSizePNG(64u << 20);
    preloader->SetMaxSizeJPG(64u << 20);
    preloader->SetMaxSizeDDS(64u << 20);
    std::vector<std::string> files = preloader->ParseFolder(folder);
    std::sort(files.begin(), files.end());
    if (argc > 2 && files.size() > static_cast<std::size_t>(count))
        files.resize(static_cast<std::size_t>(count));

    // 1. On the main thread, as a level build without the preloader does:
    // every file is a frame that stalls for its whole load. A file that does not load is no
    // picture: it is said, and neither its time nor the file counts.
    double longest = 0, direct = 0;
    std::vector<std::string> pictures;
    for (const std::string& file : files)
    {
        if (BenchInterrupted())
            break;
        const Clock::time_point before = Clock::now();
        const bool loaded = cache.GetTexture(file, true).Get() != 0;
        const double took = Milliseconds(Clock::now() - before);
        if (!loaded)
        {
            // The preloader's names are lower case, with "\\": said as the file is named.
            std::fprintf(stderr, "%s: \"%s\" is no picture it can load (see %s); it is not counted\n", argv[0],
                         platform::ResolvePath(file).c_str(), log.c_str());
            continue;
        }
        pictures.push_back(file);
        direct += took;
        longest = std::max(longest, took);
    }
    for (const std::string& file : files)
        cache.ReleaseTexture(file);
    EndIfInterrupted(argv[0]);
    files = pictures;
    if (files.empty())
    {
        preloader.reset();
        g_orb->System_Shutdown();
        g_orb->Release();
        return UsageError(argv[0], "\"" + folder + "\" holds no picture (PNG, JPEG or DDS)", usage);
    }
    std::printf("%zu picture%s in %s and its subfolders, %u processors to run on\n", files.size(),
                files.size() == 1 ? "" : "s", folder.c_str(), platform::UsableProcessorCount());
    std::printf("%-34s %9.1f ms total, longest file %7.1f ms\n", "main thread, no preloader:", direct, longest);

    // 2. Frames with nothing to load, for comparison.
    g_frameLimit = 300;
    g_frames.Start();
    g_orb->System_Start();
    EndIfInterrupted(argv[0], static_cast<int>(g_frames.ms.size()) >= g_frameLimit);
    g_frames.Print("frames, preloader idle:");

    // 3. The preloader loads the folder behind running frames: 3 s after the
    // request, then one file each 0.3 s while the frame rate allows.
    if (!preloader->HasWorker())
    {
        std::printf("one hardware thread: the preloader loads nothing here\n");
    }
    else
    {
        g_preloader = preloader.get();
        g_filesToLoad = static_cast<int>(files.size());
        preloader->PreloadTextures(folder, files);
        preloader->RequestLoading();
        const Clock::time_point requested = Clock::now();
        g_frames.Start();
        g_orb->System_Start();
        EndIfInterrupted(argv[0], LoadedFiles() >= g_filesToLoad);
        const double preloaded = Milliseconds(Clock::now() - requested);
        std::printf("%-34s %9.1f ms total, of which %.1f ms the fixed pauses (3 s + 0.3 s a file)\n",
                    "preloader, behind the frames:", preloaded, 3000.0 + 300.0 * (files.size() - 1));
        g_frames.Print("frames, preloader working:");
        g_preloader = nullptr;
    }

    preloader->Stop();
    preloader->SetDistanceToPurge(1);
    preloader->PurgeFolders();
    preloader->PurgeFolders();
    preloader.reset();
    g_orb->System_Shutdown();
    g_orb->Release();
    return 0;
}
