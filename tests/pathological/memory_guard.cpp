// Caps the memory of a hostile-input test executable, so that an input which
// makes a stage allocate without bound fails its own test instead of
// exhausting the machine. Plain builds cap the address space, and a runaway
// allocation throws std::bad_alloc inside the test. Sanitizer runtimes reserve
// huge shadow mappings up front, so there the runtime's own resident-memory
// limit ends the run with a report instead.

#include "hostile_inputs.hpp"

#if defined(VELLUMO_UNDER_ASAN)

extern "C" const char* __asan_default_options() { return "hard_rss_limit_mb=6144"; }

#elif defined(__unix__)
#include <sys/resource.h>

namespace {

constexpr rlim_t address_space_cap = rlim_t{6} << 30;  // 6 GiB

struct MemoryGuard {
    MemoryGuard() {
        rlimit limit{};
        if (getrlimit(RLIMIT_AS, &limit) != 0) return;
        if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= address_space_cap) return;
        limit.rlim_cur = address_space_cap;
        (void)setrlimit(RLIMIT_AS, &limit);
    }
};

const MemoryGuard guard;

}  // namespace
#endif
