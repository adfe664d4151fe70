// CVideoEntity: opening the clip, playing, pausing, seeking, frame steps, drawing and the end action.
#include "Brackwen/Engine/VideoEntity/VideoEntity.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/Media/MediaAudio.h"
#include "Brackwen/Engine/Media/SoundEntity.h"
#include "Brackwen/Engine/VideoEntity/VideoPixels.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/MovieEntity/MovieEntity.h"
#include "ZemtaFramework/MovieEntity/MoviePixels.h"
#include "engine/Sprite/orbEngineReference.h"
#include "platform/video/MovieSound.h"
#include "platform/video/VideoManager.h"

#include <algorithm>
#include <chrono>

namespace Brackwen {

namespace {

// Below this engine frame rate the clip moves only every second update.
constexpr float kSmoothFrameRate = 24.0f;
// The longest the game's thread waits for a first frame.
constexpr std::chrono::milliseconds kFirstFrameWait(300);

} // namespace

// A picture and texture are built only when the clip opens with no message. With no clip, or a
// clip opened with a message, picture stays null and Render draws nothing.
CVideoEntity::CVideoEntity(const std::string& file, const std::string& sound_, bool alphaInRight, bool memory)
    : fileName(file), soundName(sound_), alphaInRightHalf(alphaInRight), inMemory(memory)
{
    // Kept for DestroyClip and SetWorkerCount; DestroyVideo sets it back to null.
    videoManager = &ZemtaFramework::GetVideoManager();
    std::string error;
    // The texture takes the decoder's planes as they are, unless the alpha is to be read from the
    // picture's pixels.
    clip = videoManager->OpenClip(
        fileName, inMemory ? platform::video::DataSourceMode::InMemory : platform::video::DataSourceMode::Streaming,
        error, alphaInRightHalf ? platform::video::FrameFormat::Bgra : platform::video::FrameFormat::YCbCr);
    if (!clip)
    {
        GetGameLog()->Warning("(CVideoEntity) Can't play video file " + fileName + ": " + error);
    }
    else if (!error.empty())
    {
        GetGameLog()->Warning("(CVideoEntity) Video file " + fileName + ": " + error);
    }
    else
    {
        // With alpha in the right half, only the left half is shown: a 640-pixel-wide clip gives a
        // 320-wide picture.
        const int width = alphaInRightHalf ? clip->GetWidth() / 2 : clip->GetWidth();
        pictureHeight = clip->GetHeight();
        picture.reset(CreateEmptyAnimation(width, pictureHeight));
        // The hot spot is the centre by integer division: a width of 321 puts it at 160.
        picture->SetHotSpot(static_cast<float>(width / 2), static_cast<float>(pictureHeight / 2));
        texture = picture->GetBuiltOnTexture();
        orbEngineReference orb;
        // The width is read back from the texture rather than taken from `width`. It is then used
        // for the mask area.
        pictureWidth = orb->Texture_GetWidth(texture);
    }
    // A named sound takes the place of the movie's own sound. It is loaded into the audio manager
    // only when that manager lacks it.
    if (!soundName.empty())
    {
        CAudioManager* audio = GetEngineAudio();
        if (audio && !audio->HasSound(soundName))
            audio->LoadSound(soundName, soundName, true, 1.0f);
        sound = std::make_unique<CSoundEntity>(soundName);
        sound->AttachTo(this);
    }
    else if (clip)
    {
        OpenMovieSound();
    }
}

// Streamed: the sound decodes ahead on the device's own thread, and seeks find their page.
void CVideoEntity::OpenMovieSound()
{
    CAudioManager* audio = GetEngineAudio();
    platform::audio::AudioDevicePtr device = audio ? audio->GetDevice() : nullptr;
    // Without an audio device the clip plays silent and Update advances it by time alone.
    if (!device)
        return;
    std::string error;
    std::unique_ptr<platform::audio::SampleSource> source = platform::video::OpenMovieSound(fileName, &error);
    // A message is logged even when a source was still returned.
    if (!error.empty())
        GetGameLog()->Warning("(CVideoEntity) Video file " + fileName + ": its sound is not played: " + error);
    // The rate must be positive, because sample positions and seconds are converted through it in
    // both directions.
    if (!source || source->GetSampleRate() <= 0)
        return;
    movieSoundRate = source->GetSampleRate();
    movieSound = device->OpenStream(std::move(source), true);
    if (!movieSound)
        return;
    // Repeat is off because looping is done in Update by resetting and replaying the stream.
    movieSound->SetRepeat(false);
    movieSound->SetVolume(audio->GetSoundVolume());
}

CVideoEntity::~CVideoEntity()
{
    // The attached sound entity goes first, then the clip and streams, and the kept Lua value
    // last.
    sound.reset();
    DestroyVideo();
    endActionObject = CKeptLuaValue();
}

platform::video::VideoFrame* CVideoEntity::WaitFirstFrame()
{
    // Waits at most 300 ms and can return null, which ShowFrame ignores.
    return clip->WaitFrameDue(kFirstFrameWait);
}

void CVideoEntity::ShowFrame(platform::video::VideoFrame* frame)
{
    if (!frame)
        return;
    // YCbCr planes are handed to the texture as they are. A BGRA frame is copied through a locked
    // bitmap, and is skipped when the lock fails.
    if (frame->format == platform::video::FrameFormat::YCbCr)
    {
        orbEngineReference orb;
        orb->Texture_SetPlanes(texture, frame->planes);
    }
    else
    {
        Graphics::TBitmap_t target;
        if (target.Create(texture))
        {
            CopyVideoFrame(target, *frame, alphaInRightHalf);
            target.UnlockTexture();
        }
    }
    // The frame goes back to the clip on every path, including a failed lock.
    clip->ReturnFrame(frame);
}

void CVideoEntity::Update(float dt)
{
    // This part runs even while paused, so the frame due after a seek is shown once the clip
    // delivers it.
    if (clip && awaitingFrame)
    {
        if (platform::video::VideoFrame* frame = clip->GetFrameDue())
        {
            awaitingFrame = false;
            ShowFrame(frame);
        }
    }
    if (!playing || !clip)
        return;
    orbEngineReference orb;
    if (frameHeldBack)
    {
        dt += heldTime;
        heldTime = 0.0f;
        frameHeldBack = false;
    }
    else if (orb->Timer_GetFPS() < kSmoothFrameRate)
    {
        heldTime += dt;
        frameHeldBack = true;
        return;
    }
    AdvanceClip(static_cast<double>(dt) * playbackSpeed);
    ShowFrame(clip->GetFrameDue());
    if (!clip->IsDone())
        return;
    if (loop)
    {
        // Only the clip and the movie's stream are restarted; the named sound follows its own
        // cyclic flag, which SetLoop sets.
        clip->SeekToStart();
        clip->Play();
        if (movieSound)
        {
            movieSound->Reset();
            movieSound->Play();
        }
    }
    else
    {
        EndOfClip();
    }
}

// The sound cannot change its speed, so at another playback speed the steps drive the clip.
void CVideoEntity::AdvanceClip(double seconds)
{
    // At normal speed with the movie's sound playing, the clip follows what has been heard and
    // `seconds` is ignored. 88200 samples at 44100 Hz is 2.0 s, so a clip at 1.95 s advances 0.05
    // s.
    if (movieSound && movieSound->IsPlaying() && playbackSpeed == 1.0f)
    {
        const double heard = static_cast<double>(movieSound->GetPosition()) / movieSoundRate;
        clip->Advance(heard - clip->GetTime());
        return;
    }
    clip->Advance(seconds);
}

void CVideoEntity::EndOfClip()
{
    if (hideOnStop)
        Hide();
    // Clearing playing stops Update from advancing, and the state is settled before the end action
    // runs.
    playing = false;
    clip->Pause();
    if (sound)
        sound->StopSound();
    if (movieSound)
        movieSound->Stop();
    RunEndAction();
}

void CVideoEntity::RunEndAction()
{
    if (endAction.empty())
        return;
    // Copies: the action may set another end action while it runs.
    const std::string name = endAction;
    // With a kept Lua object the name is called as that object's method, otherwise as a global
    // script function.
    if (endActionObject.IsSet())
        CallLuaMethod(endActionObject.Get(), name);
    else
        GetScriptHost()->CallFunction(name);
}

void CVideoEntity::Render()
{
    // Nothing is drawn before a first frame has been shown, or when fully transparent.
    if (!started || !picture || !(GetScrOpacity() > 0.0f) || !IsVisible())
        return;
    // Opacity 0.5 gives 127.5, which is cut to 127 in the top byte, with white in the lower 24
    // bits.
    const auto alpha = static_cast<std::uint32_t>(255.0f * GetScrOpacity());
    picture->SetColor(alpha << 24 | 0x00FFFFFF);
    picture->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
}

void CVideoEntity::Stop()
{
    CEntity::Stop();
    // playing stays true, so Go knows to resume both sounds.
    if (playing && sound)
        sound->PauseSound();
    if (playing && movieSound)
        movieSound->Stop();
}

void CVideoEntity::Go()
{
    CEntity::Go();
    // The named sound resumes only when it has a track.
    if (playing && sound && sound->GetTrack())
        sound->PlaySound(sound->IsCyclic());
    if (playing && movieSound)
        movieSound->Play();
}

void CVideoEntity::PlayVideo()
{
    if (!clip)
        return;
    playing = true;
    videoPaused = false;
    if (!soundName.empty())
        if (CAudioManager* audio = GetEngineAudio())
            audio->PlaySound(soundName, loop);
    if (movieSound)
    {
        // The stream is placed at the clip's time in samples: 1.5 s at 48000 Hz is sample 72000.
        movieSound->SetPosition(static_cast<std::int64_t>(clip->GetTime() * movieSoundRate));
        movieSound->Play();
    }
    clip->Play();
    Show();
    // The first play waits for and shows a frame at once, so the picture is not empty until Update
    // gets one.
    if (!started)
    {
        started = true;
        ShowFrame(WaitFirstFrame());
    }
}

void CVideoEntity::PauseVideo()
{
    videoPaused = true;
    playing = false;
    if (clip)
        clip->Pause();
    if (sound)
        sound->PauseSound();
    if (movieSound)
        movieSound->Stop();
}

void CVideoEntity::StopVideo()
{
    if (!clip)
        return;
    // Remembered before PlayVideo sets started, to know whether the first frame must be fetched
    // here.
    const bool rewound = started;
    if (started)
    {
        clip->SeekToStart();
        if (sound)
            sound->StopSound();
    }
    // PlayVideo shows the first frame itself when nothing was shown yet; a second look would
    // find no new frame and step past it.
    PlayVideo();
    if (rewound)
        ShowFrame(WaitFirstFrame());
    // After this the video is paused on its first frame, and shown unless hideOnStop hides it.
    started = true;
    PauseVideo();
    if (hideOnStop)
        Hide();
}

void CVideoEntity::RestartVideo()
{
    if (!clip)
        return;
    // A clip never started is already at its start, so it is played without a seek.
    if (started)
    {
        clip->SeekToStart();
        if (sound)
            sound->StopSound();
    }
    PlayVideo();
}

float CVideoEntity::UpdateToNextFrame()
{
    if (!clip || clip->GetFrameRate() <= 0.0)
        return 0.0f;
    const double before = clip->GetTime();
    // One frame's time is requested, 0.04 s at 25 fps. The change in clip time is returned, so the
    // caller gets the time actually moved.
    clip->Advance(1.0 / clip->GetFrameRate());
    return static_cast<float>(clip->GetTime() - before);
}

void CVideoEntity::SetOnFirstFrame()
{
    if (!clip)
        return;
    started = true;
    ShowFrame(WaitFirstFrame());
}

// Our clip seeks by time, so the last frame is found directly instead of by dropping frames
// until it comes; a clip that delivers no frame leaves the picture as it was.
void CVideoEntity::SetOnLastFrame()
{
    if (!clip || clip->GetFrameRate() <= 0.0 || clip->GetFrameCount() <= 0)
        return;
    // The seek lands in the middle of the last frame: 100 frames at 25 fps gives 99.5 / 25 = 3.98
    // s.
    SeekClip((static_cast<double>(clip->GetFrameCount()) - 0.5) / clip->GetFrameRate());
    started = true;
}

void CVideoEntity::SeekClip(double seconds)
{
    clip->Seek(seconds);
    // Once started, Update shows the next due frame, even while the video is paused.
    if (started)
        awaitingFrame = true;
}

platform::video::ClipStatistics CVideoEntity::GetStatistics() const
{
    return clip ? clip->GetStatistics() : platform::video::ClipStatistics{};
}

bool CVideoEntity::IsDone() const
{
    return clip && clip->IsDone();
}

void CVideoEntity::SetSoftEdges(bool value)
{
    if (value)
        BuildSoftEdgeMask();
    else if (picture && picture->GetMaskTexture())
        picture->DeleteMask();
}

void CVideoEntity::SetSoftSizeXY(int width, int height)
{
    // Each size is held between 1 and kMaxSoftEdgeSize before the mask is rebuilt.
    softWidth = std::clamp(width, 1, ZemtaFramework::kMaxSoftEdgeSize);
    softHeight = std::clamp(height, 1, ZemtaFramework::kMaxSoftEdgeSize);
    BuildSoftEdgeMask();
}

void CVideoEntity::BuildSoftEdgeMask()
{
    if (!picture)
        return;
    // The mask covers the whole picture and is created once; later calls only refill it.
    if (!picture->GetMaskTexture())
        picture->CreateMask(0.0f, 0.0f, static_cast<float>(pictureWidth), static_cast<float>(pictureHeight));
    orbEngineReference orb;
    const int imageWidth = orb->Texture_GetWidth(texture, true);
    const int imageHeight = orb->Texture_GetHeight(texture, true);
    Graphics::TBitmap_t mask;
    if (!mask.Create(picture->GetMaskTexture()))
        return;
    // Given both the picture size and the texture's image size, with the soft sizes kept from
    // SetSoftSizeXY.
    FillSoftEdgeMask(mask, pictureWidth, pictureHeight, imageWidth, imageHeight, softWidth, softHeight);
    mask.UnlockTexture();
}

void CVideoEntity::SetBlendMode(int mode)
{
    if (picture)
        picture->SetBlendMode(mode);
}

void CVideoEntity::SetMask(const std::string& file)
{
    if (picture)
        picture->SetMask(file);
}

void CVideoEntity::Seek(float seconds)
{
    if (!clip)
        return;
    SeekClip(seconds);
    // The named sound takes the requested seconds, while the stream takes the time the clip
    // reports after its seek.
    if (sound)
        sound->SetPosition(seconds);
    if (movieSound)
        movieSound->SetPosition(static_cast<std::int64_t>(clip->GetTime() * movieSoundRate));
}

float CVideoEntity::GetDuration() const
{
    return clip ? static_cast<float>(clip->GetDuration()) : 0.0f;
}

float CVideoEntity::GetTimePosition() const
{
    return clip ? static_cast<float>(clip->GetTime()) : 0.0f;
}

void CVideoEntity::SetLoop(bool value)
{
    loop = value;
    if (sound)
        sound->SetCyclic(value);
}

void CVideoEntity::DestroyVideo()
{
    // A second call does nothing. After the first, every method that checks clip finds it null.
    if (videoDestroyed)
        return;
    if (clip)
    {
        clip->Pause();
        videoManager->DestroyClip(clip);
    }
    clip = nullptr;
    if (movieSound)
        movieSound->Stop();
    movieSound.reset();
    picture.reset();
    texture = 0;
    videoManager = nullptr;
    playing = false;
    videoDestroyed = true;
}

void CVideoEntity::SetNumPrecachedFrames(int count)
{
    // Stored even without a clip, and passed on to the clip when there is one.
    precachedFrames = count;
    if (clip)
        clip->SetPrecachedFrames(count);
}

void CVideoEntity::SetNumWorkerThreads(int count)
{
    workerThreads = count;
    // The worker count is set on the manager, so it is not limited to this clip.
    if (videoManager)
        videoManager->SetWorkerCount(count);
}

void CVideoEntity::SetEndAction(const std::string& name)
{
    endAction = name;
}

void CVideoEntity::SetEndAction(const std::string& name, const luabind::object& object)
{
    endAction = name;
    // The object is held in a CKeptLuaValue until the destructor or a later call replaces it.
    endActionObject = CKeptLuaValue(object);
}

namespace {

CVideoEntity* CreateManagedVideo(const char* factory, const std::string& file, const std::string& soundName,
                                 bool alphaInRightHalf, bool inMemory)
{
    CEntityManager* manager = GetCurrentEntityManager();
    if (!manager)
    {
        // The factory's name leads the message; the caller gets null and no entity is made.
        GetGameLog()->Error(std::string("(") + factory + ") There is no entity manager to own the entity.");
        return nullptr;
    }
    // The manager owns the entity once it is added.
    auto* entity = new CVideoEntity(file, soundName, alphaInRightHalf, inMemory);
    // The manager calls OnRegister.
    manager->AddEntity(entity);
    return entity;
}

} // namespace

CVideoEntity* CreateVideoEntity(const std::string& file, const std::string& soundName, bool alphaInRightHalf)
{
    // The whole file is read into memory.
    return CreateManagedVideo("CreateVideoEntity", file, soundName, alphaInRightHalf, true);
}

CVideoEntity* CreateStreamVideoEntity(const std::string& file, const std::string& soundName, bool alphaInRightHalf)
{
    // The file is streamed from disk.
    return CreateManagedVideo("CreateStreamVideoEntity", file, soundName, alphaInRightHalf, false);
}

} // namespace Brackwen
