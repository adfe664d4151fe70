// Fuzzes the movie reader: Ogg pages, Theora headers and frames, the length taken from the last
// pages, seeks by bisection over the granule positions, and the frames decoded after a seek.
#include "platform/video/theora/DataSource.h"
#include "platform/video/theora/TheoraDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Enough frames to reach past a keyframe interval, few enough to keep each input fast.
constexpr int kFramesPerPass = 48;

void DecodeSome(platform::video::TheoraDecoder& decoder, bool convert)
{
    platform::video::VideoFrame frame;
    std::int64_t index = 0;
    double endTime = 0.0;
    for (int n = 0; n < kFramesPerPass && decoder.DecodePacket(index, endTime); ++n)
        if (convert)
            decoder.ConvertPicture(frame);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    platform::video::TheoraDecoder decoder(platform::video::MemoryDataSource(std::move(bytes)));
    std::string error;
    std::int64_t frameCount = 0;
    double duration = 0.0;
    if (!decoder.Restart(error) || !decoder.Measure(frameCount, duration, error))
        return 0;
    DecodeSome(decoder, true);
    for (std::int64_t target : {frameCount / 2, frameCount - 1, std::int64_t{1}}) {
        if (!decoder.SeekToFrame(target, error))
            return 0;
        DecodeSome(decoder, target == 1);
    }
    return 0;
}
