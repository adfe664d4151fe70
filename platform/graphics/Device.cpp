// Comparisons of the device's state records.
#include "platform/graphics/Device.h"

namespace platform::graphics {

bool operator==(const StencilState& a, const StencilState& b)
{
    return a.func == b.func && a.reference == b.reference && a.pass == b.pass;
}

} // namespace platform::graphics
