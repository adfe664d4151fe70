// Checks that tests of sound sources share: a source read whole, and seeks compared with it.
#pragma once

#include "platform/audio/SampleSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::audio::testing {

// Every frame of a stereo source from where it is to its end.
inline std::vector<float> ReadStereo(SampleSource& source)
{
    std::vector<float> all, block(2 * 1000);
    while (const int read = source.Read(block.data(), 1000))
        all.insert(all.end(), block.begin(), block.begin() + 2 * read);
    return all;
}

// Seeks to each place and reads `frames` frames there, which must be those that `samples` (the
// source's stereo frames, read from its start) holds at that place.
inline void ExpectSeeksLandOn(SampleSource& source, const std::vector<float>& samples,
                              const std::vector<std::int64_t>& places, int frames = 64)
{
    std::vector<float> block(2 * std::size_t(frames));
    for (std::int64_t at : places)
    {
        SCOPED_TRACE(at);
        ASSERT_TRUE(source.SetPosition(at));
        ASSERT_EQ(source.Read(block.data(), frames), frames);
        for (std::size_t i = 0; i < block.size(); ++i)
            ASSERT_NEAR(block[i], samples[std::size_t(2 * at) + i], 1e-6) << i;
    }
}

// Seeks to `count` places spread over the source and to its last 256 frames, as ExpectSeeksLandOn;
// a seek past its end is refused.
inline void ExpectSeeksOverItAllLandOn(SampleSource& source, const std::vector<float>& samples, int count)
{
    const std::int64_t length = std::int64_t(samples.size()) / 2;
    ASSERT_GE(length, 256);
    std::vector<std::int64_t> places;
    for (std::int64_t at = 0; at + 256 < length; at += std::max<std::int64_t>(1, length / count))
        places.push_back(at);
    places.push_back(length - 256);
    ASSERT_NO_FATAL_FAILURE(ExpectSeeksLandOn(source, samples, places, 256));
    EXPECT_FALSE(source.SetPosition(length + 1));
}

} // namespace platform::audio::testing
