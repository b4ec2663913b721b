#pragma once

// Golden files: reviewed outputs kept in the source tree, which tests compare
// byte for byte. scripts/update-golden.sh rewrites them from the current
// program: those of the sample project by running the program, and those that
// only a test makes (the renderer's page of a tree built in the test) by
// running that test with VELLUMO_UPDATE_GOLDEN=1.

namespace vellumo::test_support {

// Whether VELLUMO_UPDATE_GOLDEN is set to 1: golden tests then write their
// golden file (with write_file) from the current output before comparing.
bool updating_golden_files();

}  // namespace vellumo::test_support
