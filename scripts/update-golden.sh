#!/usr/bin/env bash
# Rewrites every golden file from the current program, so that a deliberate
# change to the sample, the parser or the renderer is reviewed as a diff:
#
#   vellumo-cli/tests/fixtures/sample/demo.base_ast.json   the sample project's
#   vellumo-cli/tests/fixtures/sample/demo.final_ast.json  three outputs (`init`,
#   vellumo-cli/tests/fixtures/sample/demo.html            then `build`); the BASE
#                                                          AST is the parser's golden too
#   vellumo-render/tests/fixtures/builtin_page.html        the renderer's page of the
#                                                          tree built in its test
#
# Builds what it needs in build/ (Release), then runs the golden tests to show
# that they pass. On an unchanged tree, `git status` stays clean.
#
#   scripts/update-golden.sh
set -euo pipefail
source "$(dirname "$0")/lib.sh"

ensure_packages "${VELLUMO_BUILD_PACKAGES[@]}"
build_dir="$VELLUMO_ROOT/build"
configure_build "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target vellumo-cli parser_tests render_page_tests cli_e2e_tests
cli="$build_dir/vellumo-cli/vellumo-cli"

# The sample project, written and built by the program in a scratch directory.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/vellumo-golden.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && "$cli" init demo >/dev/null && "$cli" build demo)
sample_fixtures="$VELLUMO_ROOT/vellumo-cli/tests/fixtures/sample"
for output in demo.base_ast.json demo.final_ast.json demo.html; do
  cp "$scratch/demo/$output" "$sample_fixtures/$output"
done

# The renderer's page: its test writes it when VELLUMO_UPDATE_GOLDEN=1.
VELLUMO_UPDATE_GOLDEN=1 "$build_dir/vellumo-render/tests/render_page_tests" \
  --gtest_filter=RenderHtml.EmptyRootGivesTheBuiltInPage --gtest_brief=1 >/dev/null

# Every golden test again, comparing: the parser's own reading of the sample
# source must give the BASE AST that the program wrote.
"$build_dir/vellumo-parser/tests/parser_tests" --gtest_filter='Golden.*' --gtest_brief=1
"$build_dir/vellumo-render/tests/render_page_tests" --gtest_filter=RenderHtml.EmptyRootGivesTheBuiltInPage --gtest_brief=1
"$build_dir/vellumo-cli/tests/cli_e2e_tests" --gtest_filter='SampleProject.*:ParseCommand.WritesTheBaseAstSilently' \
  --gtest_brief=1

git -C "$VELLUMO_ROOT" status --short -- vellumo-cli/tests/fixtures vellumo-render/tests/fixtures 2>/dev/null || true
echo "Golden files rewritten from the current program; review the diff (git diff)."
