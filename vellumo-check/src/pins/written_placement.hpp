#pragma once

// An entry placed where its target says, in the replayed sections: what it
// was placed against, for the lock.

#include <vector>

#include "lock_file.hpp"
#include "placement.hpp"

namespace vellumo::check::pins {

// The values of the selector's keys as the entry writes them.
std::vector<std::pair<std::string, std::uint64_t>> written_target(const inject::OutlinedEntry& entry,
                                                                  const Selector& selector);

// Places the entry at its written target in `slots` (as the injector does in
// lenient mode: an append where a counted block is not there, nothing for a
// range past the end) and gives the role and texts it was placed against.
std::pair<Role, std::vector<Fingerprint>> place_as_written(std::vector<Slot>& slots, const ast::SectionNode& section,
                                                           const inject::OutlinedEntry& entry,
                                                           const Selector& selector);

// The entries of both lists in the injector's order: reclassify, then injections.
std::vector<const inject::OutlinedEntry*> entries_in_order(const inject::SidecarOutline& outline);

}  // namespace vellumo::check::pins
