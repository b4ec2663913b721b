#pragma once

namespace vellumo::cli {

// Asks the C library's allocator to serve the run from one large heap backed by
// transparent huge pages where the system allows them (Linux with glibc), so
// that building a tree of millions of nodes costs thousands of page faults
// rather than hundreds of thousands. Changes only speed; does nothing elsewhere
// or when the system refuses.
void tune_memory_for_large_documents();

}  // namespace vellumo::cli
