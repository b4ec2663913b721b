#!/usr/bin/env python3
"""Builds the Vellumo Guide's project files from its source, and runs its examples.

    guide.py generate --cli PROGRAM [--check]
        docs/guide/guide.src -> docs/guide/input.vlm and docs/guide/SIDECAR/sidecar.yaml;
        the minimal theme's templates and style sheets (vellumo-cli/minimal/SIDECAR)
        -> docs/guide/SIDECAR/templates and css.
        With --check nothing is written; the status is 1 when the checked-in
        files differ from what would be written.
    guide.py examples --cli PROGRAM [--update] [NAME...]
        Runs every example (or the named ones) and compares its transcript and
        excerpts with the checked-in ones; --update rewrites the transcripts.
    guide.py check-page PAGE
        Fails when the built page links a word that was not written as an address.

The source, docs/guide/guide.src, is a TEXT document with marker lines, each
standing alone between blank lines:

    @example NAME        shows docs/guide/examples/NAME: its files, its
                         terminal transcript and its excerpts, as code blocks
    @message TEXT        one message of the program, shown as a code block;
                         these lines are also the list that the message test
                         compares with the program's sources
    @code LANG | CAPTION the lines up to "@end", shown as a code block
    @file PATH LANG      a file of the repository (PATH relative to
                         docs/guide), shown as a code block

In prose, "\\." stands for a full stop followed by an invisible WORD JOINER
(U+2060), which keeps a dotted word such as a file name from becoming a link.

The markers become code_block injections of the Guide's SIDECAR: the block
positions are read from the program's own BASE AST of the text with a
placeholder paragraph at each marker, so every block lands where its marker
stood. An example directory holds the files of a small project (copied to a
scratch directory to run), "command" (shell lines run one by one with the
program first on PATH), "transcript" (the exact expected terminal session:
"$ " and the line, its standard output and error, "[exit status N]" when not
0) and optional "excerpt", "excerpt-2", ... files (first line: a file the
commands leave behind; the rest: text that must appear in it, verbatim).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

DOCS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GUIDE = os.path.join(DOCS, "guide")
EXAMPLES = os.path.join(GUIDE, "examples")
META_FILES = ("command", "transcript")
WORD_JOINER = "\u2060"
# Where the examples appear to run, in transcripts (the scratch directory is replaced by it).
SHOWN_WORK_DIR = "/home/ada/work"
# The theme the Guide wears: that of `init --minimal`, copied into the Guide's SIDECAR.
THEME = os.path.join(os.path.dirname(DOCS), "vellumo-cli", "minimal", "SIDECAR")
THEME_PARTS = ("templates", "css")



def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


# ---------------------------------------------------------------- examples

def example_files(name):
    """The project files of an example, relative to its directory: input.vlm and the
    SIDECAR file first, then the others in name order."""
    base = os.path.join(EXAMPLES, name)
    found = []
    for current, dirs, files in os.walk(base):
        dirs.sort()
        for f in sorted(files):
            rel = os.path.relpath(os.path.join(current, f), base)
            if rel in META_FILES or rel.startswith("excerpt"):
                continue
            found.append(rel)
    order = {"input.vlm": 0, os.path.join("SIDECAR", "sidecar.yaml"): 1}
    return sorted(found, key=lambda r: (order.get(r, 2), r))


def excerpts(name):
    base = os.path.join(EXAMPLES, name)
    result = []
    for f in sorted(os.listdir(base)):
        if f.startswith("excerpt"):
            with open(os.path.join(base, f), encoding="utf-8") as handle:
                text = handle.read()
            path, _, fragment = text.partition("\n")
            result.append((f, path.strip(), fragment))
    return result


def read(path):
    with open(path, encoding="utf-8", newline="") as handle:
        return handle.read()


def run_example(name, cli):
    """Runs an example in a scratch directory; returns (transcript, {excerpt file: problem})."""
    base = os.path.join(EXAMPLES, name)
    scratch = tempfile.mkdtemp(prefix="vellumo-example-")
    try:
        work = os.path.join(scratch, "work")
        os.mkdir(work)
        for rel in example_files(name):
            os.makedirs(os.path.dirname(os.path.join(work, rel)), exist_ok=True)
            shutil.copy2(os.path.join(base, rel), os.path.join(work, rel))
        env = dict(os.environ)
        env["PATH"] = os.path.dirname(os.path.abspath(cli)) + os.pathsep + env.get("PATH", "")
        env["LC_ALL"] = "C.UTF-8"
        env.pop("CDPATH", None)
        real_work = os.path.realpath(work)
        transcript = []
        for line in read(os.path.join(base, "command")).splitlines():
            if not line.strip():
                continue
            done = subprocess.run(["bash", "-c", line], cwd=work, env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=60)
            output = done.stdout.decode("utf-8", "replace").replace(real_work, SHOWN_WORK_DIR)
            output = output.replace(work, SHOWN_WORK_DIR)
            transcript.append("$ " + line + "\n")
            if output:
                transcript.append(output if output.endswith("\n") else output + "\n")
            if done.returncode != 0:
                transcript.append("[exit status %d]\n" % done.returncode)
        problems = {}
        for f, path, fragment in excerpts(name):
            target = os.path.join(work, path)
            if not os.path.isfile(target):
                problems[f] = "%s was not written" % path
            elif fragment not in read(target):
                problems[f] = "%s does not contain the excerpt" % path
        return "".join(transcript), problems
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def command_examples(argv):
    cli, update, names = None, False, []
    i = 0
    while i < len(argv):
        if argv[i] == "--cli":
            cli = argv[i + 1]
            i += 2
            continue
        if argv[i] == "--update":
            update = True
        else:
            names.append(argv[i])
        i += 1
    if not cli:
        fail("guide.py examples: --cli PROGRAM is required")
    names = names or sorted(n for n in os.listdir(EXAMPLES) if os.path.isdir(os.path.join(EXAMPLES, n)))
    failures = 0
    for name in names:
        if not os.path.isdir(os.path.join(EXAMPLES, name)):
            continue
        transcript, problems = run_example(name, cli)
        expected_path = os.path.join(EXAMPLES, name, "transcript")
        expected = read(expected_path) if os.path.exists(expected_path) else None
        if update and transcript != expected:
            with open(expected_path, "w", encoding="utf-8", newline="") as handle:
                handle.write(transcript)
            print("updated %s" % name)
        elif transcript != expected:
            failures += 1
            print("== %s: the transcript differs\n-- expected:\n%s-- got:\n%s" % (name, expected or "", transcript))
        for f, problem in problems.items():
            failures += 1
            print("== %s/%s: %s" % (name, f, problem))
    if failures:
        print("%d example check(s) failed" % failures)
        return 1
    print("%d examples: transcripts and excerpts as documented" % len(names))
    return 0


# ---------------------------------------------------------------- the Guide's source

class Block:
    """One code block to inject: where its marker stood, and what it shows."""

    def __init__(self, marker, language, caption, content):
        self.marker, self.language, self.caption, self.content = marker, language, caption, content


def blocks_for_example(name, marker):
    if not os.path.isdir(os.path.join(EXAMPLES, name)):
        fail("guide.src: no example named %s" % name)
    blocks = []
    for rel in example_files(name):
        text = read(os.path.join(EXAMPLES, name, rel))
        language = {".vlm": "text", ".yaml": "yaml", ".html": "html", ".css": "css", ".csv": "csv",
                    ".svg": "xml"}.get(os.path.splitext(rel)[1], "text")
        blocks.append(Block(marker, language, rel.replace(os.sep, "/"), text))
    transcript_path = os.path.join(EXAMPLES, name, "transcript")
    if not os.path.exists(transcript_path):
        fail("example %s has no transcript; run guide.py examples --update %s" % (name, name))
    blocks.append(Block(marker, "console", "Terminal", read(transcript_path)))
    for _, path, fragment in excerpts(name):
        blocks.append(Block(marker, "text", "Excerpt of " + path, fragment))
    return blocks


def expand_source(source_text):
    """The TEXT with a placeholder paragraph per marker, and the blocks of each marker."""
    out, blocks = [], []
    lines = source_text.split("\n")
    i = 0
    markers = 0

    def place_marker():
        nonlocal markers
        markers += 1
        if out and out[-1] != "":
            fail("guide.src line %d: a marker must follow a blank line" % (i + 1))
        out.append("@@marker %d" % markers)
        return markers

    while i < len(lines):
        line = lines[i]
        if line.startswith("@example "):
            marker = place_marker()
            blocks.extend(blocks_for_example(line.split(None, 1)[1].strip(), marker))
        elif line.startswith("@message "):
            marker = place_marker()
            blocks.append(Block(marker, "text", None, line[len("@message "):]))
        elif line.startswith("@file "):
            marker = place_marker()
            _, path, language = line.split()
            text = read(os.path.normpath(os.path.join(GUIDE, path)))
            blocks.append(Block(marker, language, os.path.basename(path), text))
        elif line.startswith("@code"):
            marker = place_marker()
            head = line[len("@code"):]
            language, _, caption = head.partition("|")
            body = []
            i += 1
            while i < len(lines) and lines[i] != "@end":
                body.append(lines[i])
                i += 1
            if i == len(lines):
                fail("guide.src: @code without @end")
            blocks.append(Block(marker, language.strip() or "text", caption.strip() or None, "\n".join(body) + "\n"))
        elif line.startswith("@"):
            fail("guide.src line %d: unknown marker %s" % (i + 1, line.split()[0]))
        else:
            if out and out[-1].startswith("@@marker ") and line != "":
                fail("guide.src line %d: a marker must be followed by a blank line" % (i + 1))
            out.append(line.replace("\\.", "." + WORD_JOINER))
        i += 1
    return "\n".join(out), blocks


def marker_positions(text_with_markers, cli):
    """For each marker: (section number, number of the section's blocks before it)."""
    scratch = tempfile.mkdtemp(prefix="vellumo-guide-")
    try:
        source = os.path.join(scratch, "guide.vlm")
        with open(source, "w", encoding="utf-8", newline="") as handle:
            handle.write(text_with_markers)
        out = os.path.join(scratch, "guide.json")
        done = subprocess.run([cli, "parse", source, "-o", out], stderr=subprocess.PIPE)
        if done.returncode != 0:
            fail("the Guide's text does not parse:\n" + done.stderr.decode("utf-8", "replace"))
        with open(out, encoding="utf-8") as handle:
            tree = json.load(handle)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    positions = {}
    for section in tree["children"]:
        before = 0
        for child in section["children"]:
            text = child.get("text", "")
            if child["type"] == "paragraph" and text.startswith("@@marker "):
                positions[int(text.split()[1])] = (section["number"], before)
            else:
                before += 1
    return positions


def yaml_string(text):
    return json.dumps(text, ensure_ascii=False)


def generate(cli):
    source = read(os.path.join(GUIDE, "guide.src"))
    text_with_markers, blocks = expand_source(source)
    positions = marker_positions(text_with_markers, cli)

    # The TEXT without the placeholders, with single blank lines.
    kept = [l for l in text_with_markers.split("\n") if not l.startswith("@@marker ")]
    text = re.sub(r"\n{3,}", "\n\n", "\n".join(kept))

    entries = []
    injected = {}  # section number -> blocks injected so far
    for n, block in enumerate(blocks):
        if block.marker not in positions:
            fail("guide.src: a marker stands outside every section")
        section, before = positions[block.marker]
        # Blocks already injected into this section stand before this one.
        position = before + injected.get(section, 0)
        injected[section] = injected.get(section, 0) + 1
        target = "      prepend: true" if position == 0 else "      after_block: %d" % (position - 1)
        lines = ['  - id: "guide-%d"' % n, '    type: "code_block"', "    language: %s" % yaml_string(block.language)]
        if block.caption:
            lines.append("    caption: %s" % yaml_string(block.caption))
        lines += ["    content: %s" % yaml_string(block.content), "    target:",
                  "      section: %s" % yaml_string(section), target]
        entries.append("\n".join(lines))
    head = read(os.path.join(GUIDE, "sidecar.head.yaml"))
    sidecar = head.rstrip("\n") + "\n\n# Written by docs/tools/guide.py from guide.src; do not edit below.\ninjections:\n" + \
        "\n\n".join(entries) + "\n"
    return text, sidecar


def theme_files():
    """The minimal theme's templates and style sheets, which the Guide wears, as (path in the Guide, text)."""
    found = []
    for part in THEME_PARTS:
        source = os.path.join(THEME, part)
        for name in sorted(os.listdir(source)):
            found.append((os.path.join(GUIDE, "SIDECAR", part, name), read(os.path.join(source, name))))
    return found


def command_generate(argv):
    if "--cli" not in argv:
        fail("guide.py generate: --cli PROGRAM is required")
    cli = argv[argv.index("--cli") + 1]
    text, sidecar = generate(cli)
    targets = [(os.path.join(GUIDE, "input.vlm"), text), (os.path.join(GUIDE, "SIDECAR", "sidecar.yaml"), sidecar)]
    targets += theme_files()
    if "--check" in argv:
        stale = [p for p, content in targets if not os.path.exists(p) or read(p) != content]
        for p in stale:
            print("out of date: %s (run: docs/tools/guide.py generate --cli PROGRAM)" % os.path.relpath(p, DOCS))
        if stale:
            return 1
        print("the Guide's input.vlm, SIDECAR/sidecar.yaml and theme are up to date with guide.src and the minimal theme")
        return 0
    for path, content in targets:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="") as handle:
            handle.write(content)
    return 0


def command_check_page(argv):
    page = read(argv[0])
    bad = []
    for target, label in re.findall(r'<a href="([^"]*)" target="_blank" rel="noopener noreferrer">([^<]*)</a>', page):
        if not re.match(r"(https?://|mailto:)", label):
            bad.append(label)
    if bad:
        print("words linked as domains (write them with \\. in guide.src): " + ", ".join(sorted(set(bad))))
        return 1
    print("no word of the Guide is linked by accident")
    return 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "generate":
        return command_generate(argv[2:])
    if len(argv) >= 2 and argv[1] == "examples":
        return command_examples(argv[2:])
    if len(argv) == 3 and argv[1] == "check-page":
        return command_check_page(argv[2:])
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
