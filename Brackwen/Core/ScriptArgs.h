// Numbers from scripts checked before they become counts, indices or unsigned values.
#pragma once

#include <cstddef>

// Lua numbers are doubles: converted straight to an unsigned type a negative one is undefined,
// and a huge one sizes a loop or an allocation. Out of range (NaN included), these throw
// std::out_of_range naming the call, which the binding library reports as that call's script
// error.

// A whole number in [min, max], fractions cut toward zero.
long long ScriptInteger(double value, long long min, long long max, const char* call);
// An index below `size`.
std::size_t ScriptIndex(double value, std::size_t size, const char* call);
