// Range checks of numbers that scripts pass.
#include "Brackwen/Core/ScriptArgs.h"

#include "Brackwen/Core/GameLog.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::string Complaint(double value, const char* what, const char* call)
{
    std::ostringstream message;
    // Reads as "call: value what", e.g. "SetCount: -1 is not in the range 0 to 10".
    message << call << ": " << value << " " << what;
    return message.str();
}

[[noreturn]] void Refuse(double value, const char* what, const char* call)
{
    throw std::out_of_range(Complaint(value, what, call));
}

std::string RangeText(long long min, long long max)
{
    return "is not in the range " + std::to_string(min) + " to " + std::to_string(max);
}

// Compared as doubles before any conversion, which is defined only inside the range.
bool InRange(double value, long long min, long long max)
{
    // The upper bound is max+1, exclusive, so with 0 to 10 the value 10.7 passes and truncates to
    // 10, while -0.5 fails; NaN fails both comparisons.
    return value >= static_cast<double>(min) && value < static_cast<double>(max) + 1.0;
}

void Warn(double value, long long min, long long max, const char* call, const char* outcome)
{
    GetGameLog()->Warning(Complaint(value, (RangeText(min, max) + "; " + outcome).c_str(), call));
}

} // namespace

long long ScriptInteger(double value, long long min, long long max, const char* call)
{
    if (!InRange(value, min, max))
        Refuse(value, RangeText(min, max).c_str(), call);
    return static_cast<long long>(value);
}

std::size_t ScriptIndex(double value, std::size_t size, const char* call)
{
    // Written negated so NaN fails too; a size of 0 refuses every value.
    if (!(value >= 0.0 && value < static_cast<double>(size)))
    {
        const std::string range = "is not an index below the size " + std::to_string(size);
        Refuse(value, range.c_str(), call);
    }
    return static_cast<std::size_t>(value);
}

std::optional<long long> CheckScriptInteger(double value, long long min, long long max, const char* call)
{
    if (InRange(value, min, max))
        return static_cast<long long>(value);
    // With 0 to 10 and 12, the log reads "call: 12 is not in the range 0 to 10; nothing done."
    Warn(value, min, max, call, "nothing done.");
    return std::nullopt;
}

std::optional<long long> ClampScriptInteger(double value, long long min, long long max, const char* call)
{
    if (InRange(value, min, max))
        return static_cast<long long>(value);
    // NaN goes first because it compares false with both ends and would otherwise be clamped to
    // max.
    if (std::isnan(value))
    {
        Warn(value, min, max, call, "nothing done.");
        return std::nullopt;
    }
    // With 0 to 10, 12.5 becomes 10 and -3 becomes 0.
    const long long nearer = value < static_cast<double>(min) ? min : max;
    Warn(value, min, max, call, ("taken as " + std::to_string(nearer) + ".").c_str());
    return nearer;
}
