#!/usr/bin/env bash
# Checks the bash completion of vellumo-cli in a fresh bash: it is registered
# for the program, it offers the commands, and for the program and each command
# exactly the options that the program's own --help lists.
#   completion.sh PROGRAM COMPLETION_SCRIPT
set -euo pipefail
cli="$(realpath "$1")"
script="$(realpath "$2")"
failures=0

# The options of one help text: the first column of the lines under "Options:".
help_options() {
    "$cli" "$@" --help | awk '/^Options:/ { in_options = 1; next } /^[^ ]/ { in_options = 0 }
        in_options && /^  -/ { split($1, names, ","); for (i in names) print names[i] }' | sort -u
}

# The completions bash offers for a command line ending at the cursor, one per line, sorted.
complete_line() {
    local line="$1"
    (cd "$scratch" && env -i HOME="$HOME" PATH="$PATH" bash --norc --noprofile -c '
        source "$1"
        complete -p vellumo-cli >/dev/null || { echo "no completion registered"; exit 1; }
        read -r -a COMP_WORDS <<< "$2"
        [[ "$2" == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
        COMP_LINE="$2"
        COMP_POINT=${#COMP_LINE}
        _vellumo_cli
        printf "%s\n" "${COMPREPLY[@]}"' bash "$script" "$line") | sed '/^$/d' | sort
}

expect() {
    local line="$1" expected="$2" got
    got="$(complete_line "$line")"
    if [ "$got" != "$expected" ]; then
        printf 'completing "%s"\n  expected: %s\n  got:      %s\n' "$line" "$(echo $expected)" "$(echo $got)"
        failures=$((failures + 1))
    fi
}

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/project"
touch "$scratch/notes.vlm" "$scratch/theme.yaml"

# The commands, from the program's help ("Subcommands:").
commands="$("$cli" --help | awk '/^Subcommands:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF { print $1 }' | sort)"
expect "vellumo-cli " "$commands"
expect "vellumo-cli b" "build"
expect "vellumo-cli -" "$(help_options)"
expect "vellumo-cli help " "$commands"
expect "vellumo-cli help build " ""
for command in $commands; do
    expect "vellumo-cli $command -" "$(help_options "$command")"
done
expect "vellumo-cli build --no-strict -" "$(help_options build)"
expect "vellumo-cli build notes.vlm --sidecar th" "theme.yaml"
expect "vellumo-cli parse no" "notes.vlm"
expect "vellumo-cli init " "project"
expect "vellumo-cli serve --port " ""

if [ "$failures" -ne 0 ]; then
    echo "$failures completion check(s) failed"
    exit 1
fi
echo "bash completion: commands, options of every command and paths as the program's help lists them"
