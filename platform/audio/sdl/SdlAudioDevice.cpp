// The sound card through SDL2 audio: SDL's audio thread pulls from our mixer,
// and a decoder thread of the device keeps the streaming streams filled.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/mixer/Mixer.h"
#include "platform/system/StartThread.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::audio {
namespace {

constexpr int kPreferredRate = 44100;
constexpr int kCallbackFrames = 1024;
// Far shorter than the time a stream's decoded frames last.
constexpr auto kRefillInterval = std::chrono::milliseconds(10);

class SdlAudioDevice : public AudioDevice
{
public:
    SdlAudioDevice() = default;

    ~SdlAudioDevice() override
    {
        if (m_device)
            SDL_CloseAudioDevice(m_device);  // waits for a running callback
        if (m_decoder.joinable())
        {
            {
                std::lock_guard<std::mutex> lock(m_wakeLock);
                m_quit = true;
            }
            m_wake.notify_one();
            m_decoder.join();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // False, with the reason, when SDL opens no device or no thread is to be had to decode the
    // streams.
    bool Open(const std::string& name, std::string& reason)
    {
        SDL_AudioSpec wanted{};
        wanted.freq = kPreferredRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = kCallbackFrames;
        wanted.callback = &SdlAudioDevice::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // SDL converts format and channels itself; we resample to its rate.
        m_device = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &wanted, &obtained,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!m_device)
        {
            reason = SDL_GetError();
            return false;
        }
        m_mixer = Mixer::Create(obtained.freq);
        std::string why;
        m_decoder = StartThread([this] { DecodeLoop(); }, &why);
        if (!m_decoder.joinable())
        {
            reason = "no thread to decode its streams (" + why + ")";
            return false;
        }
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    OutputStreamPtr OpenStream(std::unique_ptr<SampleSource> source, bool streaming) override
    {
        return m_mixer->OpenStream(std::move(source), streaming);
    }

private:
    static void SDLCALL Callback(void* self, Uint8* stream, int bytes)
    {
        static_cast<SdlAudioDevice*>(self)->m_mixer->Mix(reinterpret_cast<float*>(stream),
                                                         bytes / int(2 * sizeof(float)));
    }

    void DecodeLoop()
    {
        std::unique_lock<std::mutex> lock(m_wakeLock);
        while (!m_quit)
        {
            lock.unlock();
            m_mixer->Refill();
            lock.lock();
            m_wake.wait_for(lock, kRefillInterval, [this] { return m_quit; });
        }
    }

    SDL_AudioDeviceID m_device = 0;
    std::shared_ptr<Mixer> m_mixer;
    std::thread m_decoder;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_quit = false;
};

} // namespace

AudioDevicePtr OpenDevice(const std::string& name, const std::string& parameters, std::string* reason)
{
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        why = SDL_GetError();
    else if (auto device = std::make_shared<SdlAudioDevice>(); device->Open(name, why))
        return device;
    if (reason)
        *reason = why;
    return nullptr;
}

} // namespace platform::audio
