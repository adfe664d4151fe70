// An audio output device: opens output streams on sample sources.
#pragma once

#include "platform/audio/OutputStream.h"
#include "platform/audio/SampleSource.h"

#include <memory>
#include <string>

namespace platform::audio {

class AudioDevice
{
public:
    virtual ~AudioDevice() = default;

    // A stream in streaming mode decodes its source while it plays; otherwise
    // the whole sound is decoded into memory now. Null when it cannot be made.
    virtual OutputStreamPtr OpenStream(std::unique_ptr<SampleSource> source, bool streaming) = 0;
};

using AudioDevicePtr = std::shared_ptr<AudioDevice>;

// Opens the sound card: `name` empty for the default one. `parameters` is a
// list of "key=value" settings separated by commas ("global=false"); no
// setting changes how this platform plays. Null when no device can be opened
// (no sound card, or no thread to be had for its streams), and the game goes
// on silent; `reason`, when given, then says why.
// Streams keep what they need of the device alive; a stream that outlives
// its device stays silent.
AudioDevicePtr OpenDevice(const std::string& name, const std::string& parameters, std::string* reason = nullptr);

} // namespace platform::audio
