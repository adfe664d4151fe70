// Whether the tests run in a build whose allocator is a sanitizer's: it hands freed memory back to
// the system at once and reserves far more address space than a plain process.
#pragma once

namespace platform::testenv {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizedAllocator = true;
#else
constexpr bool kSanitizedAllocator = false;
#endif
#else
constexpr bool kSanitizedAllocator = false;
#endif

} // namespace platform::testenv
