#pragma once

namespace vellumo::cli {

// Asks the C library's allocator to serve the run from one large heap backed by
// transparent huge pages where the system allows them (Linux with glibc), so
// that building a tree of millions of nodes costs thousands of page faults
// rather than hundreds of thousands. Changes only speed; does nothing elsewhere
// or when the system refuses. Only `parse` and `build` ask for it: they read
// one document and end. `init` writes a few small files, and `serve` runs for
// long and should give memory back after a large build, which this heap never
// does.
void tune_memory_for_large_documents();

}  // namespace vellumo::cli
