// What the decoder tests expect of every call: a decoded picture, or a refusal that leaves the
// picture empty and says why.
#pragma once

#include "platform/image/Image.h"
#include "platform/image/tests/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace fixtures {

inline platform::image::Image MustDecode(const Bytes& bytes)
{
    platform::image::Image image;
    std::string error;
    EXPECT_TRUE(platform::image::Decode(bytes.data(), bytes.size(), image, error)) << error;
    return image;
}

inline std::string DecodeError(const Bytes& bytes)
{
    platform::image::Image image;
    std::string error;
    EXPECT_FALSE(platform::image::Decode(bytes.data(), bytes.size(), image, error));
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.width, 0);
    return error;
}

} // namespace fixtures
