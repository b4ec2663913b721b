#!/usr/bin/env bash
# Checks that the Windows program, run under Wine, writes the same bytes as the
# Linux program: the sample project (init + build: every sample file, the BASE
# AST, the FINAL AST and the page), `parse` of the sample source, and
# a project directory named "Übersicht", whose outputs must be named after it.
#
#   scripts/check-windows-outputs.sh LINUX_PROGRAM WINDOWS_PROGRAM WORK_DIR
#
# Wine's settings (WINEPREFIX and so on) come from the environment.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/output-compare.sh"

linux_cli="$(realpath "$1")"
windows_cli="$(realpath "$2")"
# Wine turns arguments and file names into UTF-16 by the locale's encoding.
export LC_ALL=C.UTF-8

run_reference() { "$linux_cli" "$@"; }
run_tested() { wine "$windows_cli" "$@"; }

start_comparison "$(realpath -m "$3")" linux windows
compare_sample_projects
finish_comparison "Windows outputs" "the Linux program's and the fixtures"
