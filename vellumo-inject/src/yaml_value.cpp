#include "yaml_value.hpp"

namespace vellumo::inject {

// Defined here, where YamlPair is complete.
bool operator==(const YamlValue& a, const YamlValue& b) { return a.value == b.value; }

}  // namespace vellumo::inject
