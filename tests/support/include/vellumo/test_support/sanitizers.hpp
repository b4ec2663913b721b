#pragma once

// VELLUMO_UNDER_ASAN is defined in a build with AddressSanitizer, whose
// shadow memory makes address-space limits meaningless and large inputs slow:
// tests that depend on either skip or shrink there.

#if defined(__SANITIZE_ADDRESS__)
#define VELLUMO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLUMO_UNDER_ASAN 1
#endif
#endif
