#pragma once

#include <string_view>

#include "sidecar_model.hpp"
#include "vellumo/error.hpp"

namespace vellumo::inject {

// Reads the whole sidecar text as one YAML document and decodes its
// `injections` and `reclassify` lists. A top-level key wins over the same key
// inside a top-level `structure` mapping; a missing or null list is empty.
// Fails with "failed to parse sidecar YAML" (malformed YAML) or "failed to
// extract injections from sidecar YAML" (an entry of the wrong shape), each with
// the underlying message as its cause.
[[nodiscard]] Result<SidecarRoot> read_sidecar(std::string_view sidecar_text);

}  // namespace vellumo::inject
