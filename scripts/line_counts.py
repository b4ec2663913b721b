#!/usr/bin/env python3
"""The size of each library: its C++ files, their lines, its functions and
their median and longest length, as a Markdown table.

    line_counts.py [ROOT]            prints the table
    line_counts.py --update [ROOT]   writes it into ROOT/ARCHITECTURE.md, between its two line-counts markers

A library's code is its directory's .cpp and .hpp files without its tests
(and the program's without its stored sample). Functions are counted and
measured as function_lengths.py does.
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import function_lengths  # noqa: E402

# (row, directory, what below it is no part of the library's code)
LIBRARIES = [
    ("`ast`", "ast", ["tests", "src/shared"]),
    ("`vellumo_internal` (`ast/src/shared`)", "ast/src/shared", []),
    ("`platform`", "platform", ["tests"]),
    ("`vellumo-parser`", "vellumo-parser", ["tests"]),
    ("`vellumo-inject`", "vellumo-inject", ["tests"]),
    ("`vellumo-render`", "vellumo-render", ["tests"]),
    ("`vellumo-check`", "vellumo-check", ["tests"]),
    ("`vellumo-cli`", "vellumo-cli", ["tests", "sample"]),
]
BEGIN = "<!-- line-counts: begin (scripts/line_counts.py --update) -->"
END = "<!-- line-counts: end -->"


def library_files(root, directory, excluded):
    top = os.path.join(root, directory)
    skipped = [os.path.join(top, e) + os.sep for e in excluded]
    return [f for f in function_lengths.source_files(top) if not any(f.startswith(s) for s in skipped)]


def row(root, name, directory, excluded):
    lines, lengths = 0, []
    files = library_files(root, directory, excluded)
    for path in files:
        source = function_lengths.read(path)
        lines += source.count("\n")
        lengths += [f.length for f in function_lengths.functions_in(source)]
    return name, len(files), lines, lengths


def format_row(cells):
    return "| " + " | ".join(cells) + " |"


def table(root):
    out = [format_row(["library", "files", "lines", "functions", "median length", "longest"]),
           "|---|--:|--:|--:|--:|--:|"]
    all_files, all_lines, all_lengths = 0, 0, []
    for name, directory, excluded in LIBRARIES:
        name, files, lines, lengths = row(root, name, directory, excluded)
        if not lengths:  # a library that an older tree does not have yet
            continue
        all_files, all_lines, all_lengths = all_files + files, all_lines + lines, all_lengths + lengths
        out.append(format_row([name, str(files), "{:,}".format(lines), "{:,}".format(len(lengths)),
                               "%g" % statistics.median(lengths), str(max(lengths))]))
    out.append(format_row(["all", str(all_files), "{:,}".format(all_lines), "{:,}".format(len(all_lengths)),
                           "%g" % statistics.median(all_lengths), str(max(all_lengths))]))
    return "\n".join(out) + "\n"


def update(path, text):
    with open(path, encoding="utf-8") as f:
        document = f.read()
    begin, end = document.find(BEGIN), document.find(END)
    if begin < 0 or end < begin:
        raise SystemExit("line_counts: %s has no %r ... %r" % (path, BEGIN, END))
    start = begin + len(BEGIN) + 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(document[:start] + text + document[end:])


def main(argv):
    arguments = [a for a in argv[1:] if a != "--update"]
    root = arguments[0] if arguments else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    text = table(root)
    if "--update" in argv:
        update(os.path.join(root, "ARCHITECTURE.md"), text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
