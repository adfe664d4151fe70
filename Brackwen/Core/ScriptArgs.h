// Numbers from scripts checked before they become counts, indices or unsigned values.
#pragma once

#include <cstddef>
#include <optional>

// Lua numbers are doubles: converted straight to an unsigned type a negative one is undefined,
// and a huge one sizes a loop or an allocation. Out of range (NaN included), these throw
// std::out_of_range naming the call, which the binding library reports as that call's script
// error.

// A whole number in [min, max], fractions cut toward zero.
long long ScriptInteger(double value, long long min, long long max, const char* call);
// An index below `size`.
std::size_t ScriptIndex(double value, std::size_t size, const char* call);

// The same range check for calls whose out-of-range numbers are not script errors, as the
// physics calls treat theirs: a warning naming the call in the game log instead of the
// exception.
// Refused: nothing, after the warning.
std::optional<long long> CheckScriptInteger(double value, long long min, long long max, const char* call);
// Clamped: a number past either end is taken as that end, after the warning. NaN is nearer to
// neither and is refused.
std::optional<long long> ClampScriptInteger(double value, long long min, long long max, const char* call);
