#pragma once

// The files of the sample project (vellumo-cli/sample), compiled into the
// harness at build time.

#include <string_view>

namespace vellumo::fuzz {

// The bytes of the sample file at `path` ("input.vlm", "SIDECAR/sidecar.yaml",
// ...); empty when there is none.
std::string_view sample_file(std::string_view path);

}  // namespace vellumo::fuzz
