#pragma once

namespace decolor::testing {

/// Whether this build runs under AddressSanitizer, whose run-time needs resources of its own
/// (an unlimited address space, spare file descriptors), so limits meant for the program
/// would trip the sanitizer first.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace decolor::testing
