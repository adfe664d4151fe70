// Range checks of numbers that scripts pass.
#include "Brackwen/Core/ScriptArgs.h"

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void Refuse(double value, const char* what, const char* call)
{
    std::ostringstream message;
    message << call << ": " << value << " " << what;
    throw std::out_of_range(message.str());
}

} // namespace

long long ScriptInteger(double value, long long min, long long max, const char* call)
{
    // Compared as doubles before any conversion, which is defined only inside the range.
    if (!(value >= static_cast<double>(min) && value < static_cast<double>(max) + 1.0))
    {
        const std::string range = "is not in the range " + std::to_string(min) + " to " + std::to_string(max);
        Refuse(value, range.c_str(), call);
    }
    return static_cast<long long>(value);
}

std::size_t ScriptIndex(double value, std::size_t size, const char* call)
{
    if (!(value >= 0.0 && value < static_cast<double>(size)))
    {
        const std::string range = "is not an index below the size " + std::to_string(size);
        Refuse(value, range.c_str(), call);
    }
    return static_cast<std::size_t>(value);
}
