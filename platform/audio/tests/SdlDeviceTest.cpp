// The sound card through SDL: SDL's dummy driver where there is no card, and
// no device at all, with the reason, when no driver or no thread can be started.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/testing/TestSounds.h"
#include "platform/system/StartThread.h"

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
    std::string reason;
    EXPECT_FALSE(OpenDevice("", "global=false", &reason));
    EXPECT_NE(reason, "");
    if (driver)
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// Without a thread to decode its streams a device would play them dry: it is not opened, and the
// next open, with a thread to be had, gets one.
TEST(SdlAudioDevice, NoThreadForItsStreamsMeansNoDeviceAndTheReason)
{
    std::string reason;
    {
        const platform::ThreadStartLimit none(0);
        EXPECT_FALSE(OpenDevice("", "global=false", &reason));
    }
    EXPECT_EQ(reason, "no thread to decode its streams (refused by a test's limit: Resource temporarily unavailable)");
    EXPECT_TRUE(OpenDevice("", "global=false"));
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
