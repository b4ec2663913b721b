// `serve` in a build without the HTTP library (the Windows build).
#include "serve/serve_command.hpp"

namespace vellumo::cli {

Result<void> run_serve(const ServeCommand&, std::ostream&, std::ostream&) {
    return fail("serve is not available in this build");
}

}  // namespace vellumo::cli
