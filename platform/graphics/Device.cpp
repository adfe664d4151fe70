// Comparisons of the device's state records, and the backend's maker.
#include "platform/graphics/Device.h"

namespace platform::graphics {

bool operator==(const StencilState& a, const StencilState& b)
{
    return a.func == b.func && a.reference == b.reference && a.pass == b.pass;
}

namespace {

// A function's static, so that registering works whatever the order in which
// the objects' initialisers run.
DeviceMaker& Maker()
{
    static DeviceMaker maker = nullptr;
    return maker;
}

} // namespace

bool RegisterDeviceMaker(DeviceMaker maker)
{
    Maker() = maker;
    return true;
}

std::unique_ptr<Device> CreateDevice(Window& window, const PresentParameters& parameters, std::string& error)
{
    if (Maker() == nullptr)
    {
        error = "no graphics backend is linked into this program";
        return nullptr;
    }
    return Maker()(window, parameters, error);
}

} // namespace platform::graphics
