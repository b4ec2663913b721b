#include "vellumo/test_support/golden.hpp"

#include <cstdlib>
#include <string_view>

namespace vellumo::test_support {

bool updating_golden_files() {
    const char* value = std::getenv("VELLUMO_UPDATE_GOLDEN");
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace vellumo::test_support
