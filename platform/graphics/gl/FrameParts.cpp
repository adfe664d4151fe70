// The sizes of the parts a frame is handed to the renderer in.
#include "platform/graphics/gl/FrameParts.h"

namespace platform::graphics {

bool FrameParts::Drawn(int primitives)
{
    frame_ += primitives;
    part_ += primitives;
    if (lastFrame_ < sizes_.splitFrom || part_ < limit_)
        return false;
    limit_ = part_ * sizes_.growth;
    part_ = 0;
    return true;
}

void FrameParts::FrameEnded()
{
    lastFrame_ = frame_;
    frame_ = 0;
    part_ = 0;
    limit_ = sizes_.first;
}

} // namespace platform::graphics
