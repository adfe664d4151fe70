// A named piece of audio on an output stream, with volume and fades.
#include "ZemtaFramework/Tracks/Track.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptArgs.h"
#include "Brackwen/Engine/Audio/AudioManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ZemtaFramework {
namespace {

// Counts the CTrack objects alive across all threads: each constructor adds one and the destructor
// takes one away, so GetLiveCount shows tracks that were never destroyed.
std::atomic<int> g_liveTracks{0};

// The manager's fade speed when there is no manager to ask.
constexpr float kDefaultFadeSpeed = 0.2f;

} // namespace

// The length in seconds is the stream's frame count over the sample rate, for example 88200 frames
// at 44100 give 2.0. Without a stream or a positive rate it stays unset, and GetLength fills it in
// later.
CTrack::CTrack(const std::string& name, platform::audio::OutputStreamPtr stream, CAudioManager* manager,
               int sampleRate)
    : m_manager(manager), m_stream(std::move(stream)), m_sampleRate(sampleRate), m_name(name)
{
    ++g_liveTracks;
    if (m_stream && m_sampleRate > 0)
        m_length = float(m_stream->GetLength()) / float(m_sampleRate);
}

// Nothing is opened here. OpenStream reads the file on first need: from CSoundTrack::Play,
// AcquireStream or GetLength.
CTrack::CTrack(const std::string& name, const std::string& filePath, CAudioManager* manager)
    : m_manager(manager), m_name(name), m_file_path(filePath)
{
    ++g_liveTracks;
}

CTrack::~CTrack()
{
    --g_liveTracks;
}

int CTrack::GetLiveCount()
{
    return g_liveTracks;
}

void CTrack::SetVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
}

void CTrack::SetFadeLevel(float level)
{
    m_fadeLevel = std::clamp(level, kFadeMin, kFadeMax);
}

void CTrack::SetFadeRate(float rate)
{
    // Keeps the rate positive, since a rate of zero or below would stall or reverse each FadeStep.
    m_fadeRate = std::max(rate, 0.01f);
}

platform::audio::OutputStreamPtr CTrack::AcquireStream()
{
    if (!m_stream)
        OpenStream();
    return m_stream;
}

bool CTrack::OpenStream()
{
    if (m_stream)
    {
        GetGameLog()->Warning("Tried to initialize already existing stream in CTrack class");
        return false;
    }
    if (m_openFailed)
        return false;
    // The track is marked failed before the attempt, so each early return below leaves the mark
    // set. Later calls then return false at once, without retrying or logging again. Only a stream
    // that opens clears it.
    m_openFailed = true;
    std::string reason;
    std::unique_ptr<platform::audio::SampleSource> source = platform::audio::OpenSampleSource(m_file_path, &reason);
    if (!source)
    {
        GetGameLog()->Warning("Can't load sound. m_file_path = " + m_file_path + ": " + reason);
        return false;
    }
    platform::audio::AudioDevicePtr device = m_manager ? m_manager->GetDevice() : nullptr;
    if (!device)
        return false;
    // The rate is read before the source is moved into the device.
    const int sampleRate = source->GetSampleRate();
    m_stream = device->OpenStream(std::move(source), true);
    if (!m_stream)
        return false;
    m_sampleRate = sampleRate;
    m_openFailed = false;
    return true;
}

float CTrack::GetLength()
{
    // Opens the stream on demand while the length is still unknown.
    if (m_length < 0.0f && AcquireStream() && m_sampleRate > 0)
        m_length = float(m_stream->GetLength()) / float(m_sampleRate);
    return m_length;
}

float CTrack::GetPosition() const
{
    if (!m_stream || m_sampleRate <= 0)
        return 0.0f;
    return float(m_stream->GetPosition()) / float(m_sampleRate);
}

// Scripts set positions (the sound and voice entities' "SetPosition", a video's seek): the
// frame is range-checked before it is cast, which is undefined for NaN, endless or huge seconds.
void CTrack::SetPosition(float seconds)
{
    if (!m_stream || !m_stream->IsSeekable())
        return;
    // For example, 1.5 s at 44100 gives frame 66150. When no frame comes back, the position stays
    // where it is.
    if (auto frame = ClampScriptInteger(double(seconds) * m_sampleRate, 0, std::numeric_limits<std::int64_t>::max(),
                                        "SetPosition"))
        m_stream->SetPosition(*frame);
}

float CTrack::GetFadeSpeed() const
{
    return m_manager ? m_manager->GetFadeSpeed() : kDefaultFadeSpeed;
}

void CTrack::StopAndRewind()
{
    if (m_stream)
    {
        m_stream->Stop();
        m_stream->Reset();
    }
}

bool CTrack::FadeStep(float dt)
{
    // The default speed 0.2, a rate of 1 and a dt of 0.5 s give a step of 0.1 of fade level.
    const float step = GetFadeSpeed() * m_fadeRate * dt;
    if (m_fadingIn)
    {
        if (m_fadeLevel < kFadeMax)
            m_fadeLevel = std::min(m_fadeLevel + step, kFadeMax);
        if (m_fadeLevel >= kFadeMax)
            m_fadingIn = false;
    }
    // Both directions are checked in one call; Play and Stop each leave only one flag set.
    if (m_fadingOut)
    {
        if (m_fadeLevel > kFadeMin)
            m_fadeLevel = std::max(m_fadeLevel - step, kFadeMin);
        // Reaching the minimum stops and rewinds the stream, then returns true; CSoundTrack uses
        // that to end its loop.
        if (m_fadeLevel <= kFadeMin)
        {
            StopAndRewind();
            m_fadingOut = false;
            ApplyVolume();
            return true;
        }
    }
    ApplyVolume();
    return false;
}

void CTrack::ApplyVolumeWith(float userVolume)
{
    // Single precision and steps of 0.01, so the top fade level 0.999 plays a
    // full product of 1 at 0.99.
    if (m_stream)
        m_stream->SetVolume(std::floor(m_volume * m_fadeLevel * userVolume * 100.0f) / 100.0f);
}

} // namespace ZemtaFramework
