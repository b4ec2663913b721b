#!/usr/bin/env python3
"""The length of every function in the project's C++ sources.

    function_lengths.py check ROOT [--limit N]  names every function longer than N lines (80); status 1 if any
    function_lengths.py list FILE...            prints each function's length, place and name

A function is a brace-enclosed body after a parameter list (with its
qualifiers: const, noexcept, override, a trailing return type, ...), after a
constructor's member initializers, or after a lambda's capture list. Its
length is the line of its closing brace less the line of its opening one, at
least 1: the body with the line that opens it. A lambda counts as a function
of its own and as lines of the function around it.

The scan reads tokens, not text: comments, preprocessor lines, string, raw
string and character literals and digit separators (1'000) hide no brace.
The sources are the .cpp and .hpp files below ROOT, without build trees (a
directory whose name starts with "build" at the top, or that holds a
CMakeCache.txt), hidden directories and node_modules.
"""
import os
import re
import sys
from dataclasses import dataclass

LIMIT = 80
EXTENSIONS = (".cpp", ".hpp")

# A brace after "keyword (...)" opens a statement's block, not a function.
NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "constexpr", "consteval", "requires", "decltype", "sizeof",
                 "alignof", "alignas", "static_assert", "return", "co_return", "throw", "typeid"}
# What may stand between a parameter list and the body.
QUALIFIERS = {"const", "volatile", "noexcept", "override", "final", "mutable", "constexpr", "consteval", "&", "&&",
              "try"}
# What a trailing return type (after "->") is made of, besides parenthesised groups.
TYPE_TOKENS = {"::", "<", ">", ",", "*", "&", "&&", "const", "volatile"}

TOKEN = re.compile(r"""
    (?P<space>[ \t\f\v\r]+|\\\n)
  | (?P<newline>\n)
  | (?P<line_comment>//[^\n]*)
  | (?P<block_comment>/\*.*?\*/)
  | (?P<raw_string>(?:u8|u|U|L)?R"(?P<delimiter>[^()\\\s"]{0,16})\(.*?\)(?P=delimiter)")
  | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
  | (?P<number>\.?[0-9](?:'?[0-9A-Za-z_.]|[eEpP][+-])*)
  | (?P<identifier>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<punct>->|::|&&|\|\||[^\sA-Za-z_0-9])
""", re.S | re.X)


@dataclass
class Token:
    kind: str
    text: str
    line: int


@dataclass
class Function:
    name: str
    first_line: int  # the line of the opening brace
    last_line: int   # the line of the closing brace

    @property
    def length(self):
        return max(1, self.last_line - self.first_line)


class ScanError(Exception):
    pass


def tokens_of(source):
    """The source's tokens, without white space, comments and preprocessor lines."""
    tokens = []
    line, at, line_is_blank, in_directive = 1, 0, True, False
    while at < len(source):
        m = TOKEN.match(source, at)
        if not m:
            raise ScanError("line %d: cannot read %r" % (line, source[at:at + 20]))
        kind, text = m.lastgroup, m.group(0)
        if kind == "delimiter":
            kind = "raw_string"
        if kind == "newline":
            line_is_blank, in_directive = True, False
        elif kind not in ("space", "line_comment", "block_comment"):
            if line_is_blank and text == "#":
                in_directive = True
            line_is_blank = False
            if not in_directive:
                tokens.append(Token(kind, text, line))
        line += text.count("\n")
        at = m.end()
    return tokens


def matching_brackets(tokens):
    """For each bracket's index, the index of the one that pairs with it."""
    pairs, open_ones = {}, []
    closers = {")": "(", "]": "[", "}": "{"}
    for i, token in enumerate(tokens):
        if token.kind != "punct":
            continue
        if token.text in "([{":
            open_ones.append(i)
        elif token.text in closers:
            if not open_ones or tokens[open_ones[-1]].text != closers[token.text]:
                raise ScanError("line %d: unbalanced %r" % (token.line, token.text))
            opener = open_ones.pop()
            pairs[opener], pairs[i] = i, opener
    if open_ones:
        raise ScanError("line %d: %r never closed" % (tokens[open_ones[-1]].line, tokens[open_ones[-1]].text))
    return pairs


class BodyFinder:
    """Tells which opening braces start a function's body, and its name."""

    def __init__(self, tokens):
        self.tokens = tokens
        self.pairs = matching_brackets(tokens)

    def text(self, i):
        return self.tokens[i].text if 0 <= i < len(self.tokens) else ""

    def is_identifier(self, i):
        return 0 <= i < len(self.tokens) and self.tokens[i].kind == "identifier"

    def functions(self):
        found = []
        for i, token in enumerate(self.tokens):
            if token.text == "{" and token.kind == "punct":
                name = self.function_name(i)
                if name is not None:
                    found.append(Function(name, token.line, self.tokens[self.pairs[i]].line))
        return found

    def function_name(self, brace):
        """The name of the function whose body opens at `brace`, or None."""
        j = self.before_trailing_return(brace - 1)
        j = self.before_qualifiers(j)
        if self.text(j) in (")", "}"):
            constructor = self.constructor_with_initializers(j)
            if constructor is not None or self.text(j) == "}":
                return constructor
            return self.parameter_list_owner(self.pairs[j])
        if self.text(j) == "]" and self.is_lambda_introducer(self.pairs[j]):
            return "lambda"
        return None

    def before_trailing_return(self, j):
        """Past a trailing return type ("-> T") that ends at j, or j itself."""
        k = j
        while k >= 0:
            if self.text(k) == "->":
                return k - 1
            if self.text(k) == ")" and self.text(self.pairs[k] - 1) == "decltype":
                k = self.pairs[k] - 2
            elif self.is_identifier(k) or self.text(k) in TYPE_TOKENS:
                k -= 1
            else:
                return j
        return j

    def before_qualifiers(self, j):
        while j >= 0:
            if self.text(j) in QUALIFIERS:
                j -= 1
            elif self.text(j) == ")" and self.text(self.pairs[j] - 1) in ("noexcept", "throw"):
                j = self.pairs[j] - 2
            elif self.text(j) == "]" and self.text(j - 1) == "]" and self.text(self.pairs[j] + 1) == "[":
                j = self.pairs[j] - 1  # an attribute: [[...]]
            else:
                return j
        return j

    def parameter_list_owner(self, paren):
        """The name of what the parameter list at `paren` belongs to, or None for a statement's condition."""
        before = paren - 1
        if self.text(before) in NOT_FUNCTIONS:
            return None
        if self.text(before) == "]" and self.is_lambda_introducer(self.pairs[before]):
            return "lambda"
        if self.is_identifier(before):
            name = self.text(before)
            if name.isupper() and len(name) > 2:  # TEST(Suite, Name) and the like
                return "%s(%s)" % (name, self.joined(paren + 1, self.pairs[paren]).replace(",", ", "))
            return name
        for k in range(before, max(before - 4, -1), -1):
            if self.text(k) == "operator":
                return self.joined(k, paren)
        return "function"

    def joined(self, first, end):
        """The tokens from `first` up to `end` as text, a space only between two words."""
        if first >= end:
            return ""
        text = self.text(first)
        for k in range(first + 1, end):
            text += (" " if self.is_identifier(k) and self.is_identifier(k - 1) else "") + self.text(k)
        return text

    def is_lambda_introducer(self, bracket):
        """Whether the "[" at `bracket` starts a lambda, not a subscript, an array's size or an attribute."""
        if bracket == 0:
            return True
        before = self.tokens[bracket - 1]
        if before.text == "[" or self.text(bracket + 1) == "[":
            return False
        if before.kind == "identifier":
            return before.text in ("return", "co_return", "co_yield", "co_await")
        return before.kind == "punct" and before.text not in (")", "]")

    def constructor_with_initializers(self, j):
        """The constructor's name when j closes the last of its member initializers ("a_{x} {"), else None."""
        while self.text(j) in (")", "}"):
            opener = self.pairs[j]
            if not self.is_identifier(opener - 1):
                return None
            separator = opener - 2
            if self.text(separator) == ",":
                j = separator - 1
                continue
            if self.text(separator) != ":":
                return None
            k = self.before_qualifiers(separator - 1)
            if self.text(k) != ")":
                return None
            return self.parameter_list_owner(self.pairs[k])
        return None


def functions_in(source):
    return BodyFinder(tokens_of(source)).functions()


def source_files(root):
    """The project's C++ files below `root`, sorted."""
    files = []
    for directory, subdirectories, names in os.walk(root):
        top = os.path.samefile(directory, root)
        subdirectories[:] = sorted(
            d for d in subdirectories
            if not d.startswith(".") and d != "node_modules" and not (top and (d.startswith("build") or d == "out"))
            and not os.path.exists(os.path.join(directory, d, "CMakeCache.txt")))
        files += [os.path.join(directory, n) for n in names if n.endswith(EXTENSIONS)]
    return sorted(files)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def too_long(root, limit=LIMIT):
    """(file, function) of every function longer than `limit`; raises ScanError naming a file it cannot read."""
    found = []
    for path in source_files(root):
        try:
            functions = functions_in(read(path))
        except ScanError as error:
            raise ScanError("%s: %s" % (os.path.relpath(path, root), error)) from None
        found += [(os.path.relpath(path, root), f) for f in functions if f.length > limit]
    return found


def main(argv):
    if len(argv) >= 3 and argv[1] == "check":
        limit = int(argv[argv.index("--limit") + 1]) if "--limit" in argv else LIMIT
        try:
            offenders = too_long(argv[2], limit)
        except ScanError as error:
            print("function_lengths: %s" % error, file=sys.stderr)
            return 1
        for path, f in offenders:
            print("%s:%d: %s is %d lines long, more than %d" % (path, f.first_line, f.name, f.length, limit))
        return 1 if offenders else 0
    if len(argv) >= 3 and argv[1] == "list":
        for path in argv[2:]:
            for f in functions_in(read(path)):
                print("%4d %s:%d %s" % (f.length, path, f.first_line, f.name))
        return 0
    print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
