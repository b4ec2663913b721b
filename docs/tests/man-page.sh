#!/usr/bin/env bash
# Checks the manual page vellumo-cli(1):
# - man renders it without a single warning (man-db's --warnings, groff -w);
# - each command's section (OPTIONS for the program itself, then one named
#   after each command of the program's help: PARSE, BUILD, ...) lists under
#   its tagged paragraphs (.TP) exactly the options that the command's --help
#   lists, no more and no fewer.
#   man-page.sh PROGRAM MAN_PAGE
set -euo pipefail
cli="$(realpath "$1")"
page="$(realpath "$2")"
failures=0

if ! command -v man >/dev/null; then
    echo "man is not installed (Debian package man-db; scripts/test.sh installs it)"
    exit 1
fi
warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
if [ -n "$warnings" ]; then
    echo "man prints warnings for $page:"
    echo "$warnings"
    failures=$((failures + 1))
fi

# The options of one help text: the first column of the lines under "Options:".
help_options() {
    "$cli" "$@" --help | awk '/^Options:/ { in_options = 1; next } /^[^ ]/ { in_options = 0 }
        in_options && /^  -/ { split($1, names, ","); for (i in names) print names[i] }' | sort -u
}

# The options named on the line after each .TP within one .SH section of the page.
page_options() {
    awk -v section="$1" '
        /^\.SH / { current = $2; gsub(/"/, "", current); next }
        current != section { next }
        /^\.TP/ { tagged = 1; next }
        tagged { tagged = 0; line = $0; gsub(/\\-/, "-", line); gsub(/\\f[BIRP]/, " ", line)
                 n = split(line, words, /[ ,"]+/)
                 for (i = 1; i <= n; i++) if (words[i] ~ /^--?[A-Za-z]/) print words[i] }' "$page" | sort -u
}

check() {
    local section="$1"
    shift
    local from_help from_page
    from_help="$(help_options "$@")"
    from_page="$(page_options "$section")"
    if [ "$from_help" != "$from_page" ]; then
        echo "section $section of the manual page and \`vellumo-cli $* --help\` list different options:"
        diff <(echo "$from_help") <(echo "$from_page") | sed -n 's/^</  only in --help:/p; s/^>/  only in the page:/p'
        failures=$((failures + 1))
    fi
}

# Every command of the program's help has its section.
check OPTIONS
for command in $("$cli" --help | awk '/^Subcommands:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF { print $1 }'); do
    check "$(echo "$command" | tr '[:lower:]' '[:upper:]')" "$command"
done

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "manual page: no warnings from man; every command's options as its --help lists them"
