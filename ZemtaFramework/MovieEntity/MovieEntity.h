// CMovieEntity: an entity that plays an Ogg Theora movie into a texture, with an optional soundtrack.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"
#include "engine/ORB.h"
#include "platform/audio/OutputStream.h"

#include <memory>
#include <string>

class orbSprite;

namespace platform::video {
class VideoClip;
class VideoManager;
struct VideoFrame;
} // namespace platform::video

namespace ZemtaFramework {

// The movie's clock is the sum of its update times, or the soundtrack's position when it has
// one, so the picture follows the sound: a separate sound file, or else the sound stored in the
// movie file. Each update shows the frame due at the clock and skips the ones that went by (or
// that the decoding workers have not made yet: the last picture stays). Stop and Go pause and
// resume the soundtrack with the entity.
class CMovieEntity : public CEntity
{
public:
    CMovieEntity();
    ~CMovieEntity() override;

    // -1 while a movie plays; 0 when the file cannot be opened or holds no Theora stream (a
    // warning in the game log); 1 when it started, its first frame already shown when the
    // workers had it ready. An empty sound file name plays the sound inside the movie, if any;
    // an unreadable sound file or no audio device leave the movie silent.
    int PlayMovie(const std::string& movieFile, const std::string& soundFile);
    // Releases the movie, its soundtrack and its picture.
    void StopMovie();
    bool IsPlaying() const { return playing; }

    void Update(float dt) override;
    void Render() override;
    void Stop() override;
    void Go() override;
    // The soundtrack's volume: the audio manager's sound volume, or its music volume.
    virtual void ApplySoundVolume();

    void SetRepeat(bool value) { repeat = value; }
    // Channel 0 red, 1 green, anything above 1 blue.
    void SetAlpha(bool enabled, int channel);
    void SetAlphaSettings(int threshold, int offset, int upperLimit);
    void SetSoftEdges(bool value);
    void SetSoftSizeXY(int width, int height);
    void SetUseSfxVolume(bool value);
    // When the movie ends: release it (true, the default) or keep its last picture.
    void SetDestroyOnEnd(bool value) { releaseOnEnd = value; }
    // The end time of the frame shown last; 0 without a movie.
    float GetTimePosition() const;
    // The movie's length in seconds; -1 without a movie.
    float GetDuration();
    void SetBlendMode(int mode);

    // Borrowed; null without a movie.
    orbSprite* GetSprite() const { return sprite.get(); }
    const platform::audio::OutputStreamPtr& GetSoundtrack() const { return soundtrack; }
    HTEXTURE GetTexture() const { return texture; }

private:
    void OpenSoundtrack();
    void CreatePicture();
    // Puts a frame of the clip into the texture and gives it back; nothing for null.
    void ShowFrame(platform::video::VideoFrame* frame);
    void Upload(platform::video::VideoFrame& frame);
    // The key and the soft edges work on pixels; without them the texture takes the planes.
    bool NeedsPixels() const { return keyEnabled || softEdges; }
    void ChooseFrameFormat();
    void EndOfMovie();
    void Restart();
    void ReleaseAll();

    platform::video::VideoClip* video = nullptr;  // the process-wide video manager's
    platform::audio::OutputStreamPtr soundtrack;
    int soundtrackRate = 0;
    bool soundtrackInside = false;  // the movie file's own sound
    std::string movieFile;
    std::string soundFile;
    std::unique_ptr<orbSprite> sprite;
    HTEXTURE texture = 0;
    bool playing = false;
    bool repeat = false;
    bool releaseOnEnd = true;
    bool keyEnabled = false;
    int keyChannel = 1;
    int keyThreshold = 50;
    int keyOffset = 10;
    int keyUpperLimit = 200;
    bool softEdges = false;
    int softWidth = 20;
    int softHeight = 20;
    double elapsed = 0.0;
    double frameTime = 0.0;
    int framesSinceStart = 0;
    bool useSfxVolume = true;
    float duration = -1.0f;
    int blendMode = 2;
};

// The process-wide video manager, made at its first use; every entity that plays video shares it.
platform::video::VideoManager& GetVideoManager();

// The scripts' factory: a new movie entity handed to the entity manager.
CMovieEntity* CreateMovieEntity();

} // namespace ZemtaFramework
