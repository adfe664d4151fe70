// The sound card through SDL: SDL's dummy driver where there is no card, and
// no device at all when no driver can be started.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/testing/TestSounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace platform::audio;
using namespace platform::audio::testing;

namespace {

TEST(SdlAudioDevice, NoDriverMeansNoDevice)
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string kept = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(OpenDevice("", "global=false"));
    if (driver)
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlAudioDevice, PlaysAStreamToItsEndOnTheDummyDriver)
{
    AudioDevicePtr device = OpenDevice("", "global=false");
    ASSERT_TRUE(device);
    const std::string path = ScratchPath("blip.wav");
    ASSERT_TRUE(WriteSine(path, {22050, 1, 2205}));
    for (bool streaming : {true, false})
    {
        OutputStreamPtr stream = device->OpenStream(OpenSampleSource(path), streaming);
        ASSERT_TRUE(stream);
        stream->Play();
        // SDL's audio thread runs on its own clock; only the outcome is checked.
        for (int wait = 0; wait < 500 && stream->IsPlaying(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(stream->IsPlaying());
        EXPECT_EQ(stream->GetPosition(), 0);
    }
}

} // namespace
