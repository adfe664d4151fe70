// The audio globals: thin calls into the engine's audio manager, and the music position in seconds.
#include "src/Base/GameBindings/GameBindingAreas.h"

#include "Brackwen/Core/ScriptArgs.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/Media/MediaAudio.h"
#include "ZemtaFramework/Tracks/MusicTrack.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstdint>
#include <limits>

namespace GameBindings {

namespace {

// Positions are counted in 44100ths of a second whatever the file's own rate.
constexpr double kFramesPerSecond = 44100.0;

// Before the engine has made its audio manager there is nothing to play: every call does
// nothing and answers false, "" or 0.
template <class Result, class Call>
Result WithAudio(Call call)
{
    // The manager is looked up again on every call instead of being kept, so a call made before
    // the engine creates its audio manager does nothing, and a later call reaches the manager once
    // it exists.
    CAudioManager* audio = Brackwen::GetEngineAudio();
    // With Result = void both branches are void expressions, so one template serves the play and
    // stop calls. For bool, std::string and double, Result() gives false, an empty string and 0.0.
    return audio ? call(*audio) : Result();
}

// A current music track without an open stream counts as no music.
platform::audio::OutputStreamPtr CurrentMusicStream(CAudioManager& audio)
{
    // A null current track gives a null stream, so the duration and position getters answer 0 and
    // the position setter does nothing when no music is current.
    ZemtaFramework::CMusicTrack* music = audio.GetCurrentMusic();
    return music ? music->GetStream() : nullptr;
}

void PlaySound(const std::string& name)
{
    // Every script sound is started with false as the manager's second argument; scripts have no
    // way to pass another value.
    WithAudio<void>([&](CAudioManager& a) { a.PlaySound(name, false); });
}

void PlayMusic(const std::string& name, bool fade)
{
    // The script's flag is passed unchanged as the manager's second argument, so the manager alone
    // decides what true does.
    WithAudio<void>([&](CAudioManager& a) { a.PlayMusic(name, fade); });
}

void PlayAmbientSound(const std::string& name, bool fade)
{
    WithAudio<void>([&](CAudioManager& a) { a.PlayAmbient(name, fade); });
}

void StopMusic(const std::string& name, bool fade)
{
    // Without a fade the one-argument overload is called, so the manager's own default for the
    // second parameter applies, not an explicit false.
    WithAudio<void>([&](CAudioManager& a) { fade ? a.StopMusic(name, true) : a.StopMusic(name); });
}

void StopAmbientSound(const std::string& name, bool fade)
{
    // As in StopMusic: only a fade makes an explicit true; otherwise the one-argument overload
    // runs.
    WithAudio<void>([&](CAudioManager& a) { fade ? a.StopAmbient(name, true) : a.StopAmbient(name); });
}

bool LoadSound(const std::string& name, const std::string& file)
{
    // A name that is already loaded answers true without reading the file. LoadSound("click",
    // "a.wav") followed by LoadSound("click", "b.wav") answers true twice, and "click" still plays
    // a.wav. The file is read, with the fixed arguments true and 1.0f, only when the name is new.
    return WithAudio<bool>([&](CAudioManager& a) { return a.HasSound(name) || a.LoadSound(name, file, true, 1.0f); });
}

bool LoadVoice(const std::string& name, const std::string& file)
{
    // Same rule for voices: a known name keeps its first file and answers true. A new name is
    // loaded with 1.0f.
    return WithAudio<bool>([&](CAudioManager& a) { return a.HasVoice(name) || a.LoadVoice(name, file, 1.0f); });
}

bool LoadMusic(const std::string& name, const std::string& file)
{
    // Same rule for music: a known name answers true without loading the new file.
    return WithAudio<bool>([&](CAudioManager& a) { return a.HasMusic(name) || a.LoadMusic(name, file, 1.0f); });
}

bool LoadAmbientSound(const std::string& name, const std::string& file)
{
    // Same rule for ambient sounds: a known name answers true without loading the new file.
    return WithAudio<bool>([&](CAudioManager& a) { return a.HasAmbient(name) || a.LoadAmbient(name, file, 1.0f); });
}

bool IsAmbientSoundLoaded(const std::string& name)
{
    // This only asks the manager and never loads anything, so it is false for a name whose
    // LoadAmbientSound failed.
    return WithAudio<bool>([&](CAudioManager& a) { return a.HasAmbient(name); });
}

bool RemoveSound(const std::string& name)
{
    // Because HasSound is asked first, an unknown name answers false without RemoveSound ever
    // being called for it.
    return WithAudio<bool>([&](CAudioManager& a) { return a.HasSound(name) && a.RemoveSound(name); });
}

std::string GetCurrentMusicTrackName()
{
    // The name comes from the manager; without a manager the answer is an empty string.
    return WithAudio<std::string>([](CAudioManager& a) { return a.GetCurrentMusicName(); });
}

std::string GetCurrentAmbientSoundTrackName()
{
    return WithAudio<std::string>([](CAudioManager& a) { return a.GetCurrentAmbientName(); });
}

double GetCurrentMusicTrackDuration()
{
    // Frames are turned into seconds by dividing by 44100. A stream of 2,646,000 frames reads as
    // 60 seconds.
    return WithAudio<double>([](CAudioManager& a) {
        auto stream = CurrentMusicStream(a);
        return stream ? stream->GetLength() / kFramesPerSecond : 0.0;
    });
}

double GetCurrentMusicTrackPosition()
{
    return WithAudio<double>([](CAudioManager& a) {
        auto stream = CurrentMusicStream(a);
        // The same conversion: a position of 22,050 frames reads as 0.5 seconds.
        return stream ? stream->GetPosition() / kFramesPerSecond : 0.0;
    });
}

// The stream clamps a frame past its end; a number no frame count holds (endless, far out of
// range, before the start) is clamped here with a warning, and NaN refused, before any cast.
void SetCurrentMusicTrackPosition(double seconds)
{
    WithAudio<void>([&](CAudioManager& a) {
        // With no music stream nothing is set and nothing is logged.
        auto stream = CurrentMusicStream(a);
        if (!stream)
            return;
        // Seconds times 44100 gives the frame: 1.5 seconds becomes 66,150. An empty answer from
        // ClampScriptInteger leaves the position unchanged, so SetPosition only ever receives a
        // number between 0 and the int64 maximum.
        if (auto frame = ClampScriptInteger(seconds * kFramesPerSecond, 0, std::numeric_limits<std::int64_t>::max(),
                                            "SetCurrentMusicTrackPosition"))
            stream->SetPosition(*frame);
    });
}

} // namespace

void BindAudio(lua_State* L)
{
    using luabind::def;
    // Each def makes a global Lua function with the quoted name. RegisterGameBindings calls this
    // once, together with the other binding areas.
    luabind::module(L)[
        def("PlaySound", &PlaySound),
        def("PlayMusic", &PlayMusic),
        def("StopMusic", &StopMusic),
        def("PlayAmbientSound", &PlayAmbientSound),
        def("StopAmbientSound", &StopAmbientSound),
        def("LoadSound", &LoadSound),
        def("LoadMusic", &LoadMusic),
        def("LoadAmbientSound", &LoadAmbientSound),
        def("LoadVoice", &LoadVoice),
        def("RemoveSound", &RemoveSound),
        def("IsAmbientSoundLoaded", &IsAmbientSoundLoaded),
        def("GetCurrentMusicTrackName", &GetCurrentMusicTrackName),
        def("GetCurrentAmbientSoundTrackName", &GetCurrentAmbientSoundTrackName),
        def("GetCurrentMusicTrackDuration", &GetCurrentMusicTrackDuration),
        def("GetCurrentMusicTrackPosition", &GetCurrentMusicTrackPosition),
        def("SetCurrentMusicTrackPosition", &SetCurrentMusicTrackPosition)
    ];
}

} // namespace GameBindings

// AddScriptDocs runs during static initialisation, and the bool exists only to give that call a
// place to run. The entries use the same names as the def calls in BindAudio, so a renamed binding
// needs its entry here renamed as well.
static bool Described = AddScriptDocs("Sound", {
    {"GetCurrentAmbientSoundTrackName", "The name of the ambient sound playing."},
    {"GetCurrentMusicTrackDuration", "The length of the music playing, in seconds."},
    {"GetCurrentMusicTrackName", "The name of the music playing."},
    {"GetCurrentMusicTrackPosition", "Where the music plays, in seconds."},
    {"IsAmbientSoundLoaded", "Whether the ambient sound of the name is loaded."},
    {"LoadAmbientSound", "Loads the file as the ambient sound of the name; false when it cannot."},
    {"LoadMusic", "Loads the file as the music of the name; false when it cannot."},
    {"LoadSound", "Loads the file as the sound of the name; false when it cannot."},
    {"LoadVoice", "Loads the file as the voice line of the name; false when it cannot."},
    {"PlayAmbientSound", "Plays the ambient sound of the name; true fades it in."},
    {"PlayMusic", "Plays the music of the name; true repeats it."},
    {"PlaySound", "Plays the sound of the name once."},
    {"RemoveSound", "Lets go of the sound of the name."},
    {"SetCurrentMusicTrackPosition", "Plays the music on from this time in seconds."},
    {"StopAmbientSound", "Stops the ambient sound of the name; true fades it out."},
    {"StopMusic", "Stops the music of the name; true fades it out."},
});
