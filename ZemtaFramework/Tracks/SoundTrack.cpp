// A sound effect: plays once or loops, with fades and the sound volume.
#include "ZemtaFramework/Tracks/SoundTrack.h"
#include "Brackwen/Engine/Audio/AudioManager.h"

namespace ZemtaFramework {

CSoundTrack::CSoundTrack(const std::string& name, platform::audio::OutputStreamPtr stream,
                         CAudioManager* manager, int sampleRate)
    : CTrack(name, std::move(stream), manager, sampleRate)
{
}

CSoundTrack::CSoundTrack(const std::string& name, const std::string& filePath, CAudioManager* manager)
    : CTrack(name, filePath, manager)
{
}

void CSoundTrack::ApplyVolume()
{
    ApplyVolumeWith(m_manager ? m_manager->GetSoundVolume() : 1.0f);
}

void CSoundTrack::Play(bool loop)
{
    if (!m_stream)
        OpenStream();
    const bool fadeIn = m_fadeEnabled && m_fadeInOnPlay;
    if (!m_paused)
    {
        m_fadingIn = fadeIn;
        m_fadingOut = false;
    }
    if (m_stream)
    {
        if (m_rewindOnPlay)
            m_stream->Reset();
        if (fadeIn)
        {
            // A sound already playing only takes the new loop flag.
            if (!m_stream->IsPlaying())
            {
                if (!m_paused)
                {
                    m_fadeLevel = kFadeMin;
                    ApplyVolume();
                }
                m_stream->Play();
            }
        }
        else
        {
            m_fadeLevel = kFadeMax;
            ApplyVolume();
            m_stream->Play();
        }
    }
    m_loop = loop;
    m_paused = false;
}

void CSoundTrack::Stop()
{
    if (m_fadeEnabled && !m_fadeOutOnStop)
        return;
    if (m_fadeEnabled && !m_paused)
    {
        m_fadingIn = false;
        m_fadingOut = true;
        return;
    }
    // A paused sound is silent already: a fade-out would only be heard once
    // it was played again, so it stops at once like one that does not fade.
    StopAndRewind();
    m_paused = m_fadingIn = m_fadingOut = m_loop = false;
}

void CSoundTrack::Pause()
{
    if (m_stream && !m_paused)
    {
        m_paused = true;
        m_stream->Stop();
    }
}

void CSoundTrack::Update(float dt)
{
    if (m_paused || !m_stream)
        return;
    if (m_loop && !m_stream->IsPlaying())
    {
        // A loop that is fading out ends with its pass.
        if (m_fadingOut)
        {
            m_fadingOut = m_loop = false;
            return;
        }
        Play(true);
    }
    // Fades go on while looping too, or a looping sound that fades in would
    // stay silent and one that fades out would never stop.
    if (!m_fadeEnabled)
        ApplyVolume();
    else if (FadeStep(dt))
        m_loop = false;
}

} // namespace ZemtaFramework
