// CVideoEntity: an Ogg Theora video drawn as a picture in the entity tree, with an optional soundtrack.
#pragma once

#include "Brackwen/Core/KeptLuaValue.h"
#include "ZemtaFramework/Entity/Entity.h"
#include "engine/ORB.h"
#include "platform/audio/OutputStream.h"
#include "platform/video/VideoClip.h"

#include <memory>
#include <string>

namespace platform::video {
class VideoManager;
} // namespace platform::video

namespace Brackwen {

class CAnimation;
class CSoundEntity;

// The clip belongs to the process-wide video manager, whose workers decode ahead; the entity takes
// ready frames into its picture's texture and never waits for them, except for the bounded wait of
// a first frame: a frame that is late leaves the last one on screen. The picture and the
// soundtrack's sound entity (a child that the manager never sees) are owned. Without a soundtrack
// name, the sound stored in the movie file plays, and its position is the clip's clock. After
// DestroyVideo, or when the file could not be opened, there is no clip and every video operation
// does nothing.
class CVideoEntity : public ZemtaFramework::CEntity
{
public:
    CVideoEntity(const std::string& fileName, const std::string& soundName, bool alphaInRightHalf, bool inMemory);
    ~CVideoEntity() override;

    void Update(float dt) override;
    void Render() override;
    // Pause and resume the soundtrack with the entity; the clip simply gets no updates meanwhile.
    void Stop() override;
    void Go() override;

    void PlayVideo();
    void PauseVideo();
    // Rewinds, shows the first frame and pauses.
    void StopVideo();
    void RestartVideo();
    // Seconds the clip moved.
    float UpdateToNextFrame();
    void SetOnFirstFrame();
    void SetOnLastFrame();
    bool IsDone() const;
    void SetSoftEdges(bool value);
    void SetSoftSizeXY(int width, int height);
    void SetBlendMode(int mode);
    void SetMask(const std::string& file);
    // Borrowed; null after DestroyVideo.
    CAnimation* GetAnimation() const { return picture.get(); }
    void Seek(float seconds);
    float GetDuration() const;
    float GetTimePosition() const;
    bool IsPlaying() const { return playing; }
    // The video's own pause (PauseVideo), not the entity's.
    bool IsVideoPaused() const { return videoPaused; }
    void SetLoop(bool value);
    void SetHideOnStop(bool value) { hideOnStop = value; }
    void SetPlaybackSpeed(float value) { playbackSpeed = value; }
    // Frames the workers keep decoded ahead for this clip (clamped to 1..32).
    void SetNumPrecachedFrames(int count);
    // The decoding workers shared by every clip (clamped to 1..16).
    void SetNumWorkerThreads(int count);
    // Releases the clip and the picture for good; later calls do nothing.
    void DestroyVideo();
    // Stored only: nothing reads it.
    void SetAutoDestroy(bool value) { autoDestroy = value; }
    bool IsAutoDestroy() const { return autoDestroy; }
    void SetEndAction(const std::string& name);
    // The end action becomes a method of the object, called with the object as self.
    void SetEndAction(const std::string& name, const luabind::object& object);

    // What became of the clip's frames so far (all 0 without a clip).
    platform::video::ClipStatistics GetStatistics() const;
    CSoundEntity* GetSoundEntity() const { return sound.get(); }
    // The sound stored in the movie file, playing on the audio manager's device; null without.
    const platform::audio::OutputStreamPtr& GetMovieSound() const { return movieSound; }
    const std::string& GetFileName() const { return fileName; }
    bool IsStarted() const { return started; }
    int GetSoftWidth() const { return softWidth; }
    int GetSoftHeight() const { return softHeight; }
    int GetPictureWidth() const { return pictureWidth; }
    int GetPictureHeight() const { return pictureHeight; }
    HTEXTURE GetTexture() const { return texture; }

private:
    // The frame due now, waiting a bounded while for the decoder; null when none came.
    platform::video::VideoFrame* WaitFirstFrame();
    void OpenMovieSound();
    // The clip's clock moves with the movie's sound while it plays, else by the time step.
    void AdvanceClip(double seconds);
    // Puts a frame of the clip into the texture and gives it back; nothing for null.
    void ShowFrame(platform::video::VideoFrame* frame);
    void BuildSoftEdgeMask();
    // The clip at `seconds` (clamped to the clip), playing or paused as before; the frame there
    // is shown when a worker has found it.
    void SeekClip(double seconds);
    void EndOfClip();
    void RunEndAction();

    platform::video::VideoManager* videoManager = nullptr;
    platform::video::VideoClip* clip = nullptr;
    std::unique_ptr<CSoundEntity> sound;
    platform::audio::OutputStreamPtr movieSound;
    int movieSoundRate = 0;
    std::unique_ptr<CAnimation> picture;
    HTEXTURE texture = 0;
    std::string fileName;
    std::string soundName;
    int softWidth = 20;
    int softHeight = 20;
    bool alphaInRightHalf = false;
    bool inMemory = false;
    bool playing = false;
    bool videoPaused = true;
    bool started = false;
    bool loop = false;
    bool hideOnStop = true;
    bool videoDestroyed = false;
    bool autoDestroy = true;
    bool frameHeldBack = false;
    // A seek waits for its frame: the next updates show it when it comes, even while paused.
    bool awaitingFrame = false;
    int precachedFrames = 8;
    int workerThreads = 4;
    int pictureWidth = 0;
    int pictureHeight = 0;
    float heldTime = 0.0f;
    float playbackSpeed = 1.0f;
    std::string endAction;
    CKeptLuaValue endActionObject;  // nil: the end action is a global function
};

// The scripts' factories: a new video entity handed to the entity manager, which owns it; the
// whole file read at once (CreateVideoEntity) or streamed (CreateStreamVideoEntity).
CVideoEntity* CreateVideoEntity(const std::string& file, const std::string& soundName, bool alphaInRightHalf);
CVideoEntity* CreateStreamVideoEntity(const std::string& file, const std::string& soundName, bool alphaInRightHalf);

} // namespace Brackwen
