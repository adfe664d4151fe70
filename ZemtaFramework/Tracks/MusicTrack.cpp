// A music piece: repeats, or plays once and calls back near its end.
#include "ZemtaFramework/Tracks/MusicTrack.h"
#include "Brackwen/Engine/Audio/AudioManager.h"

namespace ZemtaFramework {

CMusicTrack::CMusicTrack(const std::string& name, platform::audio::OutputStreamPtr stream,
                         CAudioManager* manager, int sampleRate)
    : CTrack(name, std::move(stream), manager, sampleRate)
{
    m_fadeEnabled = true;
    m_fadeLevel = kFadeMax;
}

CMusicTrack::~CMusicTrack()
{
    // A callback may hold script objects; they go before the stream does.
    m_finishCallback = nullptr;
}

void CMusicTrack::ApplyVolume()
{
    ApplyVolumeWith(m_manager ? m_manager->GetMusicVolume() : 1.0f);
}

void CMusicTrack::Play()
{
    Play(FinishCallback());
}

void CMusicTrack::Play(FinishCallback onFinish)
{
    m_finishCallback = std::move(onFinish);
    if (!m_paused)
    {
        m_fadingIn = true;
        m_fadingOut = false;
    }
    if (m_stream)
    {
        const bool playing = m_stream->IsPlaying();
        if (m_fadeEnabled && (playing || m_paused))
        {
            if (!playing)
                m_stream->Play();
        }
        else
        {
            m_fadeLevel = m_fadeEnabled ? kFadeMin : kFadeMax;
            ApplyVolume();
            m_stream->SetRepeat(!m_finishCallback);
            m_stream->Play();
        }
    }
    m_paused = false;
}

void CMusicTrack::Stop()
{
    m_finishCallback = nullptr;
    if (m_fadeEnabled && !m_paused)
    {
        m_fadingIn = false;
        m_fadingOut = true;
        return;
    }
    // A paused track is silent already: a fade-out would only be heard once
    // it was played again, so it stops at once.
    StopAndRewind();
    m_paused = m_fadingIn = m_fadingOut = false;
}

void CMusicTrack::Pause()
{
    if (m_stream && !m_paused)
    {
        m_paused = true;
        m_stream->Stop();
    }
}

bool CMusicTrack::CheckFinished()
{
    const bool playing = m_stream->IsPlaying();
    if (m_fadeEnabled && playing)
        return GetLength() - GetPosition() < m_fadeRate * GetFadeSpeed();
    if (!playing && !m_paused)
    {
        m_stream->Reset();
        return true;
    }
    return false;
}

void CMusicTrack::Update(float dt)
{
    if (!m_stream)
        return;
    FinishCallback finished;
    if (m_finishCallback)
    {
        if (CheckFinished())
            finished.swap(m_finishCallback);
    }
    else if (!m_stream->IsPlaying() || m_paused)
        return;
    if (m_fadeEnabled)
        FadeStep(dt);
    else
        ApplyVolume();
    // Last: the callback may play other music, load more, or delete this track.
    if (finished)
        finished();
}

} // namespace ZemtaFramework
