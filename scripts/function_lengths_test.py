#!/usr/bin/env python3
"""Tests of function_lengths.py on snippets that trip a naive brace counter,
then the check itself: no function of the sources below ROOT is longer than
80 lines.

    function_lengths_test.py [ROOT]   (ROOT: the project; without it, only the snippets)
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import function_lengths  # noqa: E402

ROOT = None


def body(lines):
    """A function body of `lines` statement lines."""
    return "{\n" + "    x();\n" * lines + "}\n"


# (what the snippet shows, source, [(name, length)] of the functions found)
CASES = [
    ("a plain function", "int f(int a) " + body(3), [("f", 4)]),
    ("a one-line function", "int f() { return 1; }", [("f", 1)]),
    ("statements are no functions",
     "void f() {\n if (a) {\n}\n for (;;) {\n}\n while (b) {\n}\n switch (c) {\n}\n"
     " if constexpr (d) {\n}\n else {\n}\n do {\n} while (e);\n try {\n} catch (...) {\n}\n}\n",
     [("f", 18)]),
    ("classes, namespaces, enums and initializers are no functions",
     "namespace n {\nstruct S : B<int> {\n int a{1};\n int b[2] {1, 2};\n};\nenum class E { a, b };\n"
     "extern \"C\" {\n}\nauto v = std::vector<int>{1, 2};\n}\n",
     []),
    ("qualifiers and a trailing return type",
     "auto S::f() const noexcept -> std::pair<int, int> " + body(2) +
     "void g() & noexcept(true) override " + body(1) + "auto h() -> decltype(x()) " + body(1),
     [("f", 3), ("g", 2), ("h", 2)]),
    ("a constructor whose last member initializer has braces",
     "S::S(int a) : a_(a), b_{a} " + body(2) + "T::T() : c_(1) " + body(1),
     [("S", 3), ("T", 2)]),
    ("lambdas count on their own and in the function around them",
     "void f() {\n auto g = [&](int a) {\n  return a;\n };\n run([] {\n  x();\n });\n"
     " auto h = [x = 1]() mutable -> int {\n  return x;\n };\n}\n",
     [("f", 10), ("lambda", 2), ("lambda", 2), ("lambda", 2)]),
    ("subscripts and attributes before a brace are no lambdas",
     "int a[3] {1, 2, 3};\nauto b = new int[n] {};\n[[nodiscard]] int f() [[gnu::cold]] " + body(1),
     [("f", 2)]),
    ("braces in strings, characters and comments",
     "void f() {\n const char* a = \"{ \\\" {\";\n char b = '{';\n char c = '\\'';\n"
     " // {\n /* } { */\n}\n",
     [("f", 6)]),
    ("braces in raw strings, with and without a delimiter",
     "void f() {\n auto a = R\"(\n} \" {\n)\";\n auto b = u8R\"js(\n)\" }\n)js\";\n}\n",
     [("f", 7)]),
    ("digit separators are no character literals",
     "int f() {\n return 1'000 + 0x1'f;\n}\nint g() {\n return '}';\n}\n",
     [("f", 2), ("g", 2)]),
    ("preprocessor lines hide their braces",
     "#define BLOCK {\n#define LONG(x) \\\n  }\nvoid f() {\n#if A\n x();\n#endif\n}\n",
     [("f", 4)]),
    ("test macros and operators are named",
     "TEST(Suite, Name) " + body(1) + "bool operator==(const A&, const A&) " + body(1) +
     "void operator()(int) const " + body(1),
     [("TEST(Suite, Name)", 2), ("operator==", 2), ("operator()", 2)]),
]


class Snippets(unittest.TestCase):
    def test_snippets(self):
        for what, source, expected in CASES:
            with self.subTest(what):
                found = [(f.name, f.length) for f in function_lengths.functions_in(source)]
                self.assertEqual(sorted(found), sorted(expected))

    def test_unbalanced_braces_are_reported(self):
        for source in ("void f() {\n", "void f() }\n", "void f() { ( }"):
            with self.subTest(source), self.assertRaises(function_lengths.ScanError):
                function_lengths.functions_in(source)

    def test_the_limit(self):
        found = function_lengths.functions_in("void f() " + body(79) + "void g() " + body(80))
        self.assertEqual([(f.name, f.length > function_lengths.LIMIT) for f in found], [("f", False), ("g", True)])


class Sources(unittest.TestCase):
    def setUp(self):
        if ROOT is None:
            self.skipTest("no project directory given")

    def test_no_function_is_longer_than_the_limit(self):
        offenders = ["%s:%d: %s is %d lines long" % (path, f.first_line, f.name, f.length)
                     for path, f in function_lengths.too_long(ROOT)]
        self.assertEqual(offenders, [], "functions longer than %d lines" % function_lengths.LIMIT)

    def test_the_sources_are_found(self):
        files = function_lengths.source_files(ROOT)
        self.assertTrue(any(f.endswith(os.path.join("vellumo-parser", "src", "lines.cpp")) for f in files))
        self.assertFalse(any(os.path.relpath(f, ROOT).startswith("build") for f in files))


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        ROOT = sys.argv.pop(1)
    unittest.main()
