#pragma once

#include <iosfwd>

#include "command_line.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// `serve`: builds the page once, binds HOST:PORT, prints "Serving URL" on
// `out`, then rebuilds on every change of the files the build used until
// SIGINT or SIGTERM (success). Reports of failed builds go to `err`. Fails
// without serving when the input cannot be resolved as `build` resolves it,
// is not a regular file, or the address cannot be bound.
[[nodiscard]] Result<void> run_serve(const ServeCommand& command, std::ostream& out, std::ostream& err);

}  // namespace vellumo::cli
