#!/usr/bin/env python3
"""The program's message texts, read from its C++ sources, against the Guide's list.

    messages.py extract ROOT          prints every message template found in the sources
    messages.py check ROOT GUIDE_SRC  fails unless the sources and the Guide list the same set

How a message is recognised. The sources are tokenised (comments dropped,
string literals kept, raw strings included). A message is the text of an
expression that builds an error or warning, rendered as its string literals
with every other operand written as "{}":

1. the message argument of a sink call:
     fail(M)                         the error of a failed step
     fail_at_line(N, M)              a parser error, shown as "Line {N}: " and M
     X.wrap(M)                       context added in front of an error
     forward_error(R, M)             a failed result's error handed on with context M
     Error(M)                        an error value built directly
     strict_error_or_warning(S, W, M)  an injector error, or "WARN: " and M
     write_warning(W, M)             a lenient-mode warning ("WARN: " and M)
   M is split at its top-level "+" operands: string literals give their text
   (std::string("...") counts as a literal), every other operand gives "{}";
2. an identifier operand in such an argument stands for the nearest earlier
   definition "NAME = ..." in the same file when that one holds a literal
   (so "message + \"; appending\"" gives the full warning text);
3. a call f(...) of a function defined in the sources stands for what f
   returns (its return expressions that hold a literal, and what the functions
   it returns directly return): a single form is put in place of the call
   ("fail(missing_field(\"type\"))" gives "missing field `{}`"); when the call
   is the whole message and f has several forms, each form is a message
   ("not a regular file (FIFO)", "not a regular file (socket)", ...);
4. constants and variables whose name is "message" or ends in "_message" or
   "_context" (the context texts handed to a helper that adds the path);
5. text streamed into the error stream: err << "..." << value (first line).

Comparison. Every "{name}" in the Guide and every "{}" of the sources is
one placeholder; runs of placeholders count as one; trailing placeholders and
white space are dropped, since most messages are a literal prefix followed by
a path or a value. Compositional pieces that are not messages on their own
are listed, with the reason, in docs/tests/messages-not-listed.txt.

The Guide's list is the set of "@message TEXT" lines of docs/guide/guide.src.
"""
import os
import re
import sys

SOURCE_DIRS = ["ast/src", "ast/include", "platform/src", "platform/include", "vellumo-parser/src",
               "vellumo-parser/include", "vellumo-inject/src", "vellumo-inject/include", "vellumo-render/src",
               "vellumo-render/include", "vellumo-cli/src"]

# Sink name: (index of the message argument, text put in front of it).
SINKS = {
    "fail": (0, ""),
    "fail_at_line": (1, "Line {}: "),
    "wrap": (0, ""),
    "forward_error": (1, ""),
    "Error": (0, ""),
    "strict_error_or_warning": (2, ""),
    "write_warning": (1, ""),
}
NAMED_MESSAGE = re.compile(r"^(message|\w+_message|\w+_context)$")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "static_assert", "alignof",
            "noexcept", "requires", "defined"}

TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<rawbody>.*?)\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
  | (?P<preproc>^[ \t]*\#[^\n]*(?:\\\n[^\n]*)*)
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<number>\d[\w.']*)
  | (?P<op>::|->|<<|>>|&&|\|\||[-+*/%=!<>&|^~?:;,.(){}\[\]#])
  | (?P<space>\s+)
""", re.S | re.X | re.M)

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?", "a": "\a",
           "b": "\b", "f": "\f", "v": "\v"}


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        nxt = body[i + 1]
        if nxt == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            out.append(chr(int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        elif nxt in "01234567" and nxt != "0" or re.match(r"0[0-7]", body[i + 1:i + 3] or ""):
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(chr(int(m.group(0), 8)))
            i += 1 + len(m.group(0))
        else:
            out.append(ESCAPES.get(nxt, nxt))
            i += 2
    return "".join(out)


class Tok:
    __slots__ = ("kind", "text", "value")

    def __init__(self, kind, text, value=None):
        self.kind, self.text, self.value = kind, text, value


def tokenize(source):
    tokens = []
    pos = 0
    while pos < len(source):
        m = TOKEN.match(source, pos)
        if not m:
            tokens.append(Tok("op", source[pos]))
            pos += 1
            continue
        pos = m.end()
        kind = m.lastgroup
        if kind in ("comment", "space", "preproc"):
            continue
        if kind == "raw":
            tokens.append(Tok("string", m.group(0), m.group("rawbody")))
        elif kind == "string":
            body = m.group(0)
            tokens.append(Tok("string", body, unescape(body[body.index('"') + 1:-1])))
        elif kind in ("delim", "rawbody"):
            continue
        else:
            tokens.append(Tok(kind if kind != "char" else "number", m.group(0)))
    return tokens


def matching(tokens, i):
    """Index of the bracket that closes tokens[i]."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    opener, closer = tokens[i].text, pairs[tokens[i].text]
    depth = 0
    for j in range(i, len(tokens)):
        if tokens[j].kind == "op":
            if tokens[j].text == opener:
                depth += 1
            elif tokens[j].text == closer:
                depth -= 1
                if depth == 0:
                    return j
    return len(tokens) - 1


def split_top(tokens, separator):
    """Splits a token list at top-level separators (outside any bracket)."""
    parts, current, depth = [], [], 0
    for t in tokens:
        if t.kind == "op" and t.text in "([{":
            depth += 1
        elif t.kind == "op" and t.text in ")]}":
            depth -= 1
        if depth == 0 and t.kind == "op" and t.text == separator:
            parts.append(current)
            current = []
        else:
            current.append(t)
    parts.append(current)
    return parts


class Extractor:
    def __init__(self):
        self.returns = {}  # function name -> the token lists of its return expressions
        self.files = []  # (path, tokens, function of each token)
        self.messages = {}  # message -> first place found

    def load(self, path):
        with open(path, encoding="utf-8") as f:
            tokens = tokenize(f.read())
        owner = self.owners(tokens)
        self.files.append((path, tokens, owner))
        for i, t in enumerate(tokens):
            if t.kind == "ident" and t.text == "return" and owner[i]:
                end = i + 1
                depth = 0
                while end < len(tokens):
                    x = tokens[end]
                    if x.kind == "op" and x.text in "([{":
                        depth += 1
                    elif x.kind == "op" and x.text in ")]}":
                        depth -= 1
                    elif depth == 0 and x.kind == "op" and x.text == ";":
                        break
                    end += 1
                self.returns.setdefault(owner[i], []).append(tokens[i + 1:end])

    def returned_messages(self, name, seen=()):
        """The texts a function returns: its return expressions that hold a literal, and
        those of the functions whose result it returns directly (one call, maybe in std::string(...))."""
        found = []
        for expr in self.returns.get(name, []):
            if any(x.kind == "string" for x in expr):
                rendered = self.render(expr, None, None, follow=False)
                if rendered is not None:
                    found.append(rendered)
                continue
            inner = expr
            if [t.text for t in inner[:4]] == ["std", "::", "string", "("] and inner[-1].text == ")":
                inner = inner[4:-1]
            if len(inner) >= 3 and inner[0].kind == "ident" and inner[1].text == "(" \
                    and matching(inner, 1) == len(inner) - 1 and inner[0].text not in seen:
                found.extend(self.returned_messages(inner[0].text, seen + (name,)))
        return found

    @staticmethod
    def owners(tokens):
        """For each token, the name of the innermost named function around it."""
        owner = [None] * len(tokens)
        stack = []  # (closing index, name)
        for i, t in enumerate(tokens):
            while stack and stack[-1][0] < i:
                stack.pop()
            owner[i] = stack[-1][1] if stack else None
            if t.kind == "op" and t.text == "{":
                name = Extractor.function_name(tokens, i)
                if name:
                    stack.append((matching(tokens, i), name))
        return owner

    @staticmethod
    def function_name(tokens, brace):
        j = brace - 1
        while j >= 0 and tokens[j].kind == "ident" and tokens[j].text in ("const", "noexcept", "override", "final"):
            j -= 1
        if j < 0 or tokens[j].text != ")":
            return None
        depth = 0
        while j >= 0:
            if tokens[j].text == ")":
                depth += 1
            elif tokens[j].text == "(":
                depth -= 1
                if depth == 0:
                    break
            j -= 1
        if j <= 0 or tokens[j - 1].kind != "ident" or tokens[j - 1].text in KEYWORDS:
            return None
        return tokens[j - 1].text

    def definition(self, tokens, before, name):
        """The rendered initializer of the nearest earlier "name = ..." holding a literal."""
        for j in range(before - 1, 0, -1):
            if tokens[j].kind == "ident" and tokens[j].text == name and tokens[j + 1].text == "=" \
                    and tokens[j - 1].text not in (".", "->"):
                end = j + 2
                while end < len(tokens) and tokens[end].text != ";":
                    end += 1
                expr = tokens[j + 2:end]
                if any(x.kind == "string" for x in expr):
                    return self.render(expr, tokens, j, follow=False)
                return None
        return None

    def render(self, expr, tokens, at, follow=True, separator="+"):
        """The message text of an expression, or None when it holds no literal."""
        pieces, has_literal = [], False
        operands = split_top(expr, separator)
        whole = len(operands) == 1
        for operand in operands:
            operand = [t for t in operand if not (t.kind == "op" and t.text in ("(", ")") and len(operand) > 2
                                                   and operand[0].text == "(" and operand[-1].text == ")")] \
                if operand and operand[0].text == "(" and operand[-1].text == ")" else operand
            strings = [t for t in operand if t.kind == "string"]
            if operand and all(t.kind == "string" for t in operand):
                pieces.append("".join(t.value for t in operand))
                has_literal = True
            elif len(strings) == 1 and len(operand) >= 4 and [t.text for t in operand[:4]][:3] == ["std", "::", "string"] \
                    and operand[-1].text == ")" and len(operand) == 6:
                pieces.append(strings[0].value)  # std::string("...")
                has_literal = True
            elif len(operand) == 1 and operand[0].kind == "ident" and tokens is not None:
                defined = self.definition(tokens, at, operand[0].text)
                if defined is not None:
                    pieces.append(defined)
                    has_literal = True
                else:
                    pieces.append("{}")
            elif len(operand) >= 3 and operand[0].kind == "ident" and operand[1].text == "(" \
                    and matching(operand, 1) == len(operand) - 1 and operand[0].text in self.returns:
                returned = self.returned_messages(operand[0].text)
                if len(returned) == 1:
                    # A helper with one form ("'" + key + "'") stands in the message.
                    pieces.append(returned[0])
                    has_literal = True
                else:
                    if follow and whole:
                        # The whole message comes from a helper of several forms: each is a message.
                        for rendered in returned:
                            self.add(rendered, "returned by " + operand[0].text)
                    pieces.append("{}")
            else:
                pieces.append("{}")
        if not has_literal:
            return None
        return re.sub(r"(\{\})+", "{}", "".join(pieces))

    def add(self, message, where):
        self.messages.setdefault(message, where)

    def scan(self):
        for path, tokens, owner in self.files:
            for i, t in enumerate(tokens):
                where = "%s (%s)" % (path, owner[i] or "file scope")
                # 1. sink calls
                if t.kind == "ident" and t.text in SINKS and i + 1 < len(tokens) and tokens[i + 1].text == "(":
                    if self.function_name_at(tokens, i):
                        continue  # the definition of a sink, not a call
                    index, prefix = SINKS[t.text]
                    args = split_top(tokens[i + 2:matching(tokens, i + 1)], ",")
                    if index < len(args):
                        rendered = self.render(args[index], tokens, i)
                        if rendered is not None:
                            self.add(prefix + rendered, where)
                # 4. named message constants
                if t.kind == "ident" and NAMED_MESSAGE.match(t.text) and i + 1 < len(tokens) and tokens[i + 1].text == "=" \
                        and tokens[i - 1].text not in (".", "->", "==", "!="):
                    end = i + 2
                    while end < len(tokens) and tokens[end].text != ";":
                        end += 1
                    rendered = self.render(tokens[i + 2:end], tokens, i)
                    if rendered is not None:
                        self.add(rendered, where)
                # 5. text streamed into the error stream
                if t.kind == "ident" and t.text == "err" and i + 1 < len(tokens) and tokens[i + 1].text == "<<":
                    end = i + 2
                    while end < len(tokens) and tokens[end].text != ";":
                        end += 1
                    rendered = self.render(tokens[i + 2:end], tokens, i, separator="<<")
                    if rendered is not None:
                        self.add(rendered.split("\n")[0], where)

    @staticmethod
    def function_name_at(tokens, i):
        """Whether tokens[i] names a function being declared or defined (a type precedes it)."""
        prev = tokens[i - 1] if i > 0 else None
        return prev is not None and prev.kind == "ident" and prev.text not in ("return", "else", "co_return")


def source_files(root):
    for directory in SOURCE_DIRS:
        base = os.path.join(root, directory)
        for current, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d != "tests")
            for name in sorted(files):
                if name.endswith((".cpp", ".hpp", ".h")):
                    yield os.path.join(current, name)


def extract(root):
    extractor = Extractor()
    paths = list(source_files(root))
    for path in paths:
        extractor.load(path)
    extractor.scan()
    return {m: os.path.relpath(w, root) if os.path.exists(w.split(" (")[0]) else w
            for m, w in extractor.messages.items()}


def normalise(message):
    text = re.sub(r"\{[^{}\s]*\}", "{}", message)
    text = re.sub(r"(\{\})+", "{}", text)
    return re.sub(r"(\{\}|\s)+$", "", text)


def guide_messages(guide_src):
    found = []
    with open(guide_src, encoding="utf-8") as f:
        for line in f:
            if line.startswith("@message "):
                found.append(line[len("@message "):].rstrip("\n"))
    return found


def not_listed(root):
    path = os.path.join(root, "docs", "tests", "messages-not-listed.txt")
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                entries.append(line.split("\t")[0])
    return entries


def check(root, guide_src):
    program = extract(root)
    by_key = {}
    for message, where in program.items():
        by_key.setdefault(normalise(message), (message, where))
    documented = {normalise(m): m for m in guide_messages(guide_src)}
    ignored = {normalise(m): m for m in not_listed(root)}
    failures = 0
    for key, (message, where) in sorted(by_key.items()):
        if key not in documented and key not in ignored:
            print("not in the Guide's message list: %r  (%s)" % (message, where))
            failures += 1
    for key, message in sorted(documented.items()):
        if key not in by_key:
            print("in the Guide's message list but not in the program: %r" % message)
            failures += 1
    for key, message in sorted(ignored.items()):
        if key not in by_key:
            print("in messages-not-listed.txt but not in the program: %r" % message)
            failures += 1
        if key in documented:
            print("both documented and in messages-not-listed.txt: %r" % message)
            failures += 1
    if failures:
        print("%d difference(s); add @message lines to docs/guide/guide.src (with cause and fix), "
              "then run docs/tools/guide.py generate" % failures)
        return 1
    print("%d message texts, all in the Guide (%d compositional pieces set aside)" % (len(by_key), len(ignored)))
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "extract":
        for message, where in sorted(extract(argv[2]).items()):
            print("%s\t%s" % (message.replace("\n", "\\n"), where))
        return 0
    if len(argv) == 4 and argv[1] == "check":
        return check(argv[2], argv[3])
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
