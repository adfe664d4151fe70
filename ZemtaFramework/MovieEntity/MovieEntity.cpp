// CMovieEntity: starting, clocking, showing, repeating and releasing a movie.
#include "ZemtaFramework/MovieEntity/MovieEntity.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/Graphics/TextureLoad.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/MovieEntity/MoviePixels.h"
#include "ZemtaFramework/SpriteEntity/SpriteEntity.h"
#include "engine/Sprite/orbSprite.h"
#include "platform/audio/SampleSource.h"
#include "platform/image/YCbCr.h"
#include "platform/video/MovieSound.h"
#include "platform/video/VideoManager.h"

#include <algorithm>
#include <chrono>

namespace ZemtaFramework {

// Movies of every entity share one manager and its decoding thread.
platform::video::VideoManager& GetVideoManager()
{
    static const std::unique_ptr<platform::video::VideoManager> manager = platform::video::CreateVideoManager();
    return *manager;
}

namespace {

// The longest the game's thread waits for a movie's first frame.
constexpr std::chrono::milliseconds kFirstFrameWait(300);

CAudioManager* AudioManager()
{
    CEngine* engine = GetEngine();
    return engine ? engine->GetAudioManager() : nullptr;
}

} // namespace

CMovieEntity::CMovieEntity() = default;

CMovieEntity::~CMovieEntity()
{
    ReleaseAll();
}

int CMovieEntity::PlayMovie(const std::string& movie, const std::string& sound)
{
    if (playing)
        return -1;
    duration = -1.0f;
    // An ended movie kept for its last picture still holds its file; a new one replaces it.
    ReleaseAll();
    std::string error;
    video = GetVideoManager().OpenClip(movie, platform::video::DataSourceMode::Streaming, error,
                                       NeedsPixels() ? platform::video::FrameFormat::Bgra
                                                     : platform::video::FrameFormat::YCbCr);
    if (!video && error.rfind(platform::video::kNoWorkerRefusal, 0) == 0) {
        GetGameLog()->Warning("Can't play movie file " + movie + ": " + error);
        return 0;
    }
    if (!video) {
        GetGameLog()->Warning(std::string(error == "cannot open the file" ? "Can't open movie file: "
                                                                          : "Can't find theora stream in file: ") +
                              movie);
        return 0;
    }
    if (!error.empty())
        GetGameLog()->Warning("Movie file " + movie + ": " + error);
    movieFile = movie;
    soundFile = sound;
    CreatePicture();
    OpenSoundtrack();
    video->Play();
    elapsed = 0.0;
    frameTime = 0.0;
    framesSinceStart = 0;
    playing = true;
    // The workers have only just been given the clip: its first frame is worth a short wait.
    ShowFrame(video->WaitFrameDue(kFirstFrameWait));
    Update(0.0f);
    return 1;
}

// A separate sound file is decoded into memory, so its position is a clock without stalls. Without
// one, the sound stored in the movie file streams beside the picture.
void CMovieEntity::OpenSoundtrack()
{
    soundtrackInside = soundFile.empty();
    CAudioManager* audio = AudioManager();
    platform::audio::AudioDevicePtr device = audio ? audio->GetDevice() : nullptr;
    if (!device)
        return;
    std::string error;
    std::unique_ptr<platform::audio::SampleSource> source =
        soundtrackInside ? platform::video::OpenMovieSound(movieFile, &error)
                         : platform::audio::OpenSampleSource(soundFile, &error);
    // A movie without a sound of its own says nothing; a sound that is refused says why.
    if (!error.empty())
        GetGameLog()->Warning("Movie file " + movieFile + ": its sound " +
                              (soundtrackInside ? std::string() : soundFile + " ") + "is not played: " + error);
    if (!source || source->GetSampleRate() <= 0)
        return;
    soundtrackRate = source->GetSampleRate();
    soundtrack = device->OpenStream(std::move(source), soundtrackInside);
    if (!soundtrack)
        return;
    soundtrack->SetRepeat(false);
    soundtrack->Play();
    ApplySoundVolume();
}

// The texture holds the picture alone, so the sprite's centre is the picture's centre.
void CMovieEntity::CreatePicture()
{
    orbEngineReference orb;
    const int width = video->GetWidth();
    const int height = video->GetHeight();
    texture = orb->Texture_Create(width, height);
    sprite = std::make_unique<orbSprite>(texture, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    sprite->SetHotSpot(static_cast<float>(width / 2), static_cast<float>(height / 2));
    sprite->SetBlendMode(blendMode);
}

void CMovieEntity::Update(float dt)
{
    if (!playing)
        return;
    elapsed += dt;
    double clock = elapsed;
    bool soundEnded = false;
    if (soundtrack) {
        clock = static_cast<double>(soundtrack->GetPosition()) / soundtrackRate;
        if (!soundtrack->IsPlaying()) {
            clock = static_cast<double>(soundtrack->GetLength()) / soundtrackRate;
            // The movie's own sound may end a little before its last picture; the steps then
            // carry the picture on.
            if (soundtrackInside)
                clock = std::max(clock, video->GetTime()) + dt;
            else
                soundEnded = true;
        }
        ApplySoundVolume();
    }
    // A separate soundtrack that ended first ends the movie with it.
    if (!soundEnded) {
        video->Advance(clock - video->GetTime());
        ShowFrame(video->GetFrameDue());
        if (!video->IsDone())
            return;
    }
    EndOfMovie();
}

void CMovieEntity::ShowFrame(platform::video::VideoFrame* frame)
{
    if (!frame)
        return;
    Upload(*frame);
    frameTime = frame->endTime;
    ++framesSinceStart;
    video->ReturnFrame(frame);
}

void CMovieEntity::EndOfMovie()
{
    if (repeat) {
        // A file that yields no frame any more would restart at every update without end.
        if (framesSinceStart == 0) {
            GetGameLog()->Warning("Can't find theora stream in file: " + movieFile);
            StopMovie();
            return;
        }
        Restart();
    } else if (releaseOnEnd) {
        StopMovie();
    } else {
        playing = false;
        if (soundtrack)
            soundtrack->Stop();
    }
}

// The picture stays until the first frame of the new pass is due.
void CMovieEntity::Restart()
{
    video->SeekToStart();
    video->Play();
    if (soundtrack) {
        soundtrack->Reset();
        soundtrack->Play();
    }
    elapsed = 0.0;
    frameTime = 0.0;
    framesSinceStart = 0;
}

// Frames decoded before the key or the soft edges changed may still come in the other format.
void CMovieEntity::Upload(platform::video::VideoFrame& frame)
{
    orbEngineReference orb;
    const bool planes = frame.format == platform::video::FrameFormat::YCbCr;
    if (planes && !NeedsPixels()) {
        if (!orb->Texture_SetPlanes(texture, frame.planes))
            GetGameLog()->Warning("Theora: Can't lock texture");
        return;
    }
    const int surfaceWidth = orb->Texture_GetWidth(texture);
    const int surfaceHeight = orb->Texture_GetHeight(texture);
    const int imageWidth = orb->Texture_GetWidth(texture, true);
    const int imageHeight = orb->Texture_GetHeight(texture, true);
    // The picture and the column and row its edges extend into: only they change.
    std::uint32_t* pixels = orb->Texture_Lock(texture, false, 0, 0, std::min(imageWidth + 1, surfaceWidth),
                                              std::min(imageHeight + 1, surfaceHeight));
    if (!pixels) {
        GetGameLog()->Warning("Theora: Can't lock texture");
        return;
    }
    // Planes are converted into the texture first; the effects then work there in place.
    if (planes)
        platform::image::ConvertToArgb(frame.planes, pixels, static_cast<std::size_t>(surfaceWidth));
    // Solid areas repeat one word, so the last key result is kept.
    std::uint32_t lastIn = 0;
    std::uint32_t lastOut = 0;
    bool haveLast = false;
    for (int y = 0; y < frame.height; ++y) {
        std::uint32_t* out = pixels + static_cast<std::size_t>(y) * surfaceWidth;
        const std::uint32_t* in = planes ? out : frame.pixels.data() + static_cast<std::size_t>(y) * frame.width;
        for (int x = 0; x < frame.width; ++x) {
            std::uint32_t word = in[x];
            if (keyEnabled) {
                if (!haveLast || word != lastIn) {
                    lastIn = word;
                    lastOut = KeyPixel(word, keyChannel, keyThreshold, keyOffset, keyUpperLimit);
                    haveLast = true;
                }
                word = lastOut;
            }
            if (softEdges) {
                const int alpha = SoftEdgeAlpha(x, y, frame.width, frame.height, softWidth, softHeight, word >> 24);
                word = static_cast<std::uint32_t>(alpha) << 24 | (word & 0x00FFFFFF);
            }
            out[x] = word;
        }
    }
    ExtendPixelEdges(pixels, imageWidth, imageHeight, surfaceWidth, surfaceHeight);
    orb->Texture_Unlock(texture);
}

void CMovieEntity::Render()
{
    if (!sprite)
        return;
    sprite->SetColor(ScaleAlpha(0xFFFFFFFF, GetScrOpacity()));
    sprite->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
}

void CMovieEntity::Stop()
{
    CEntity::Stop();
    if (playing && soundtrack)
        soundtrack->Stop();
}

void CMovieEntity::Go()
{
    CEntity::Go();
    if (playing && soundtrack)
        soundtrack->Play();
}

void CMovieEntity::ApplySoundVolume()
{
    CAudioManager* audio = AudioManager();
    if (!soundtrack || !audio)
        return;
    soundtrack->SetVolume(useSfxVolume ? audio->GetSoundVolume() : audio->GetMusicVolume());
}

void CMovieEntity::StopMovie()
{
    if (playing) {
        ReleaseAll();
        playing = false;
    } else if (!releaseOnEnd && (video || soundtrack)) {
        ReleaseAll();
    }
}

void CMovieEntity::ReleaseAll()
{
    if (video)
        GetVideoManager().DestroyClip(video);
    video = nullptr;
    if (soundtrack)
        soundtrack->Stop();
    soundtrack.reset();
    sprite.reset();
    if (texture) {
        orbEngineReference orb;
        orb->Texture_Free(texture);
    }
    texture = 0;
    elapsed = 0.0;
    frameTime = 0.0;
}

void CMovieEntity::SetAlpha(bool enabled, int channel)
{
    keyEnabled = enabled;
    keyChannel = std::min(static_cast<int>(static_cast<std::uint8_t>(channel)), 2);
    ChooseFrameFormat();
}

void CMovieEntity::SetSoftEdges(bool value)
{
    softEdges = value;
    ChooseFrameFormat();
}

void CMovieEntity::ChooseFrameFormat()
{
    if (video)
        video->SetFrameFormat(NeedsPixels() ? platform::video::FrameFormat::Bgra : platform::video::FrameFormat::YCbCr);
}

void CMovieEntity::SetAlphaSettings(int threshold, int offset, int upperLimit)
{
    keyThreshold = static_cast<std::uint8_t>(threshold);
    keyOffset = static_cast<std::uint8_t>(offset);
    keyUpperLimit = static_cast<std::uint8_t>(upperLimit);
}

// Negative sizes leave no ramp, as 0 does.
void CMovieEntity::SetSoftSizeXY(int width, int height)
{
    softWidth = std::clamp(width, 0, kMaxSoftEdgeSize);
    softHeight = std::clamp(height, 0, kMaxSoftEdgeSize);
}

void CMovieEntity::SetUseSfxVolume(bool value)
{
    useSfxVolume = value;
    ApplySoundVolume();
}

float CMovieEntity::GetTimePosition() const
{
    return video ? static_cast<float>(frameTime) : 0.0f;
}

// The clip measured its length when it was opened; asking does not disturb the playback.
float CMovieEntity::GetDuration()
{
    if (video && duration == -1.0f)
        duration = static_cast<float>(video->GetDuration());
    return duration;
}

void CMovieEntity::SetBlendMode(int mode)
{
    blendMode = mode;
    if (sprite)
        sprite->SetBlendMode(mode);
}

CMovieEntity* CreateMovieEntity()
{
    auto* entity = new CMovieEntity();
    if (CEntityManager* owner = entity->GetManager())
        owner->AddEntity(entity);
    else
        GetGameLog()->Error("A movie entity was created without an entity manager; nobody owns it.");
    return entity;
}

} // namespace ZemtaFramework
