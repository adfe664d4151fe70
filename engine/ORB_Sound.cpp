// The engine core's own sound interface, kept switched off: the program plays
// all its sound through the audio manager, and the sound library this
// interface was made for does not exist on this platform. Loading it fails as
// a missing library does, and every operation answers as it does without the
// library: 0, false, -1 for lengths, positions and music values, or nothing.
#include "engine/ORB_Impl.h"

bool ORB_Impl::_SoundInit()
{
    if (!m_useSound)
        return true;
    _PostError("Can't load BASS.DLL");
    return false;
}

void ORB_Impl::_SoundDone()
{
    // Nothing was ever loaded.
}

HEFFECT ORB_Impl::Effect_Load(const char*, std::uint32_t) { return 0; }
void ORB_Impl::Effect_Free(HEFFECT) {}
HCHANNEL ORB_Impl::Effect_Play(HEFFECT) { return 0; }
HCHANNEL ORB_Impl::Effect_PlayEx(HEFFECT, int, int, float, bool) { return 0; }

HMUSIC ORB_Impl::Music_Load(const char*, std::uint32_t) { return 0; }
void ORB_Impl::Music_Free(HMUSIC) {}
HCHANNEL ORB_Impl::Music_Play(HMUSIC, bool, int, int, int) { return 0; }
void ORB_Impl::Music_SetAmplification(HMUSIC, int) {}
int ORB_Impl::Music_GetAmplification(HMUSIC) { return -1; }
int ORB_Impl::Music_GetLength(HMUSIC) { return -1; }
void ORB_Impl::Music_SetPos(HMUSIC, int, int) {}
bool ORB_Impl::Music_GetPos(HMUSIC, int*, int*) { return false; }
void ORB_Impl::Music_SetInstrVolume(HMUSIC, int, int) {}
int ORB_Impl::Music_GetInstrVolume(HMUSIC, int) { return -1; }
void ORB_Impl::Music_SetChannelVolume(HMUSIC, int, int) {}
int ORB_Impl::Music_GetChannelVolume(HMUSIC, int) { return -1; }

HSTREAM ORB_Impl::Stream_Load(const char*, std::uint32_t) { return 0; }
void ORB_Impl::Stream_Free(HSTREAM) {}
HCHANNEL ORB_Impl::Stream_Play(HSTREAM, bool, int) { return 0; }

void ORB_Impl::Channel_SetPanning(HCHANNEL, int) {}
void ORB_Impl::Channel_SetVolume(HCHANNEL, int) {}
void ORB_Impl::Channel_SetPitch(HCHANNEL, float) {}
void ORB_Impl::Channel_Pause(HCHANNEL) {}
void ORB_Impl::Channel_Resume(HCHANNEL) {}
void ORB_Impl::Channel_Stop(HCHANNEL) {}
void ORB_Impl::Channel_PauseAll() {}
void ORB_Impl::Channel_ResumeAll() {}
void ORB_Impl::Channel_StopAll() {}
bool ORB_Impl::Channel_IsPlaying(HCHANNEL) { return false; }
float ORB_Impl::Channel_GetLength(HCHANNEL) { return -1.0f; }
float ORB_Impl::Channel_GetPos(HCHANNEL) { return -1.0f; }
void ORB_Impl::Channel_SetPos(HCHANNEL, float) {}
void ORB_Impl::Channel_SlideTo(HCHANNEL, float, int, int, float) {}
bool ORB_Impl::Channel_IsSliding(HCHANNEL) { return false; }
