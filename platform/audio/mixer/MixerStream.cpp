// The handle of an output stream of the mixer.
#include "platform/audio/mixer/MixerStream.h"
#include "platform/audio/mixer/Mixer.h"
#include "platform/audio/mixer/StreamCore.h"

namespace platform::audio {

// The handle holds the mixer through a shared pointer, so the destructor's Remove always has a
// mixer to call.
MixerStream::MixerStream(std::shared_ptr<Mixer> mixer, std::shared_ptr<StreamCore> core)
    : m_mixer(std::move(mixer)), m_core(std::move(core))
{
}

MixerStream::~MixerStream()
{
    // Remove drops the core from the mixer's list under its lock. A Refill that copied the list
    // earlier still holds its own reference to the core until it is done.
    m_mixer->Remove(m_core.get());
}

void MixerStream::Play() { m_core->Play(); }
void MixerStream::Stop() { m_core->Stop(); }
// Reset calls the core directly, without the seekable check, so a streaming source that cannot
// seek can still start again from frame 0.
void MixerStream::Reset() { m_core->SetPosition(0); }
bool MixerStream::IsPlaying() const { return m_core->IsPlaying(); }
void MixerStream::SetRepeat(bool repeat) { m_core->SetRepeat(repeat); }
bool MixerStream::GetRepeat() const { return m_core->GetRepeat(); }
void MixerStream::SetVolume(float volume) { m_core->SetVolume(volume); }
float MixerStream::GetVolume() const { return m_core->GetVolume(); }
bool MixerStream::IsSeekable() const { return m_core->IsSeekable(); }
std::int64_t MixerStream::GetLength() const { return m_core->GetLength(); }
std::int64_t MixerStream::GetPosition() const { return m_core->GetPosition(); }

void MixerStream::SetPosition(std::int64_t frame)
{
    // Cores that cannot seek are left where they are, and the call does nothing.
    if (m_core->IsSeekable())
        m_core->SetPosition(frame);
}

} // namespace platform::audio
