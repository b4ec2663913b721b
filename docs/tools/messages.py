#!/usr/bin/env python3
"""The program's message texts, read from their catalog, against the Guide's list.

    messages.py list ROOT             prints every message of the catalog: its name, a tab, its text
    messages.py check ROOT GUIDE_SRC  fails unless the catalog and the Guide list the same messages
                                      and the program writes no message outside the catalog

The catalog is ast/src/shared/vellumo/internal/messages.hpp. Each definition
`inline constexpr Message NAME = "TEXT";` (adjacent string literals joined) is
a message; the Guide lists it as an "@message TEXT" line of docs/guide/guide.src,
byte for byte, placeholders included. A `Part` is a piece that messages are made
of and is not listed.

A message outside the catalog is a string literal in the message argument of
fail, fail_at_line, forward_error, Error, wrap, strict_error_or_warning or
write_warning, or one streamed to the error stream (err << "..."), in the
program's sources (SOURCE_DIRS, tests excluded). A catalog message that no
source names is reported too.
"""
import ast
import os
import re
import sys

CATALOG = "ast/src/shared/vellumo/internal/messages.hpp"
SOURCE_DIRS = ["ast/src", "ast/include", "platform/src", "platform/include", "vellumo-parser/src",
               "vellumo-parser/include", "vellumo-inject/src", "vellumo-inject/include", "vellumo-render/src",
               "vellumo-render/include", "vellumo-check/src", "vellumo-check/include", "vellumo-cli/src"]

# Sink name: the index of its message argument (None: every argument).
SINKS = {"fail": None, "Error": None, "fail_at_line": None, "wrap": 0, "forward_error": 1,
         "strict_error_or_warning": 2, "write_warning": 1}

LITERAL = r'(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"'
CHAR = r"'(?:\\.|[^'\\\n])+'"
COMMENT = r"//[^\n]*|/\*.*?\*/"
DEFINITION = re.compile(r"inline\s+constexpr\s+(Message|Part)\s+(\w+)\s*=\s*((?:\"(?:\\.|[^\"\\])*\"\s*)+);")


def unescape(literals):
    """The text of adjacent C++ string literals (the catalog's use only simple escapes)."""
    return "".join(ast.literal_eval(body) for body in re.findall(r'"(?:\\.|[^"\\])*"', literals))


def catalog(root):
    """(kind, name, text) of every definition in the catalog, in order."""
    with open(os.path.join(root, CATALOG), encoding="utf-8") as f:
        source = f.read()
    return [(kind, name, unescape(literals)) for kind, name, literals in DEFINITION.findall(source)]


def guide_messages(guide_src):
    with open(guide_src, encoding="utf-8") as f:
        return [line[len("@message "):].rstrip("\n") for line in f if line.startswith("@message ")]


def masked(source):
    """The source with comments blanked and the contents of string and character
    literals hidden, each character in its place (line feeds kept), so that a
    literal reads as "..." and nothing inside one looks like code."""
    pattern = re.compile("(%s)|(%s)|%s" % (LITERAL, CHAR, COMMENT), re.S)

    def hide(m):
        text = m.group(0)
        inner = re.sub(r"[^\n]", "x", text[1:-1])
        if m.group(1):  # a string (group 2 is a raw string's delimiter)
            return '"' + inner + '"'
        if m.group(3):
            return "'" + inner + "'"
        return re.sub(r"[^\n]", " ", text)
    return pattern.sub(hide, source)


def arguments(source, open_paren):
    """The top-level arguments of the call whose "(" is at open_paren, as (start, end) offsets."""
    depth, start, args = 0, open_paren + 1, []
    for m in re.finditer(r""""[^"]*"|'[^']*'|[(){}\[\],]""", source[open_paren:]):
        c, at = m.group(0), open_paren + m.start()
        if c in ("(", "[", "{"):
            depth += 1
        elif c in (")", "]", "}"):
            depth -= 1
            if depth == 0:
                args.append((start, at))
                return args
        elif c == "," and depth == 1:
            args.append((start, at))
            start = at + 1
    return args


def holds_message_literal(arg):
    """Whether an argument holds a string literal of its own: at its top level or in
    std::string(...), not as the argument of another call (missing_field("type"))."""
    counts = [True]
    for m in re.finditer(r""""[^"]*"|'[^']*'|(\w+)?\s*([(\[{])|[)\]}]""", arg):
        if m.group(0).startswith('"'):
            if counts[-1]:
                return True
        elif m.group(2):
            counts.append(counts[-1] and m.group(1) in (None, "string", "string_view"))
        elif m.group(0) in (")", "]", "}"):
            counts.pop()
    return False


def literals_outside(root):
    """(path, line, text) of every message written outside the catalog."""
    sink = re.compile(r"(?<!\w)(%s)\s*\(" % "|".join(SINKS))
    stream = re.compile(r'\berr\s*<<\s*"')
    found = []
    for path in source_files(root):
        with open(path, encoding="utf-8") as f:
            original = f.read()
        source = masked(original)
        where = lambda at: (os.path.relpath(path, root), source.count("\n", 0, at) + 1)
        for m in sink.finditer(source):
            name, before = m.group(1), source[:m.start()].rstrip()
            if (name == "wrap") != before.endswith((".", "->")) or before.endswith("::"):
                continue
            args = arguments(source, m.end() - 1)
            index = SINKS[name]
            for start, end in args if index is None else args[index:index + 1]:
                if holds_message_literal(source[start:end]):
                    found.append(where(m.start()) + (original[start:end].strip(),))
        for m in stream.finditer(source):
            found.append(where(m.start()) + (original[m.end() - 1:original.find("\n", m.end())].strip(),))
    return found


def source_files(root):
    for directory in SOURCE_DIRS:
        for current, dirs, files in os.walk(os.path.join(root, directory)):
            dirs[:] = sorted(d for d in dirs if d != "tests")
            for name in sorted(files):
                path = os.path.join(current, name)
                if name.endswith((".cpp", ".hpp", ".h")) and os.path.relpath(path, root) != CATALOG:
                    yield path


def unused(root, entries):
    text = ""
    for path in source_files(root):
        with open(path, encoding="utf-8") as f:
            text += masked(f.read())
    return [(name, message) for kind, name, message in entries if not re.search(r"\b%s\b" % name, text)]


def check(root, guide_src):
    entries = catalog(root)
    messages = {text for kind, name, text in entries if kind == "Message"}
    documented = set(guide_messages(guide_src))
    problems = ["not in the Guide's message list: %r" % m for m in sorted(messages - documented)]
    problems += ["in the Guide's message list but not in the catalog: %r" % m for m in sorted(documented - messages)]
    problems += ["%s:%d: a message outside the catalog (%s): %s" % (path, line, CATALOG, text)
                 for path, line, text in literals_outside(root)]
    problems += ["in the catalog but used nowhere: %s %r" % entry for entry in unused(root, entries)]
    for problem in problems:
        print(problem)
    if problems:
        print("%d problem(s); a message is a constant of %s, listed in docs/guide/guide.src as an @message line "
              "(with cause and fix; then run docs/tools/guide.py generate)" % (len(problems), CATALOG))
        return 1
    print("%d message texts, all in the Guide and the catalog" % len(messages))
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "list":
        for kind, name, text in catalog(argv[2]):
            print("%s\t%s%s" % (name, text.replace("\n", "\\n"), "" if kind == "Message" else "\t(part)"))
        return 0
    if len(argv) == 4 and argv[1] == "check":
        return check(argv[2], argv[3])
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
