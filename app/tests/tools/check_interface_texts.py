#!/usr/bin/env python3
"""Fails when a Russian text in the App's or the host's code has no entry in the
translation key list, or when a language table lacks one of the keys.

Adjacent string literals are joined the way the compiler joins them; comments
are skipped. A literal that is never passed to translation (a pattern matched
against tool output, a unit the formatter appends as it is) is exempted by a
`// no-translation` comment on its line.
"""
import json
import pathlib
import re
import sys

CYRILLIC = re.compile(r"[\u0400-\u04FF]")
# A C++ string literal with an optional encoding prefix; raw strings are not used for texts.
LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
BETWEEN_LITERALS = re.compile(r"^\s*$")
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'", "r": "\r"}


def unescape(body):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(0)), body)


def without_comments(source):
    """Blanks out comments (keeping line breaks) but leaves literals intact."""
    out = []
    i = 0
    n = len(source)
    while i < n:
        c = source[i]
        if c in "\"'":
            j = i + 1
            while j < n and source[j] != c and source[j] != "\n":
                j += 2 if source[j] == "\\" else 1
            out.append(source[i : j + 1])
            i = j + 1
        elif source.startswith("//", i):
            j = source.find("\n", i)
            j = n if j < 0 else j
            marker = source[i:j] if "no-translation" in source[i:j] else ""
            out.append(marker)
            i = j
        elif source.startswith("/*", i):
            j = source.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", source[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def texts_in(source):
    """Yields (line number, text) for each literal, adjacent literals joined."""
    matches = list(LITERAL.finditer(source))
    i = 0
    while i < len(matches):
        start = matches[i]
        text = unescape(start.group(1))
        end = start.end()
        j = i + 1
        while j < len(matches) and BETWEEN_LITERALS.match(source[end:matches[j].start()]):
            text += unescape(matches[j].group(1))
            end = matches[j].end()
            j += 1
        line_number = source.count("\n", 0, start.start()) + 1
        line_end = source.find("\n", end)
        line = source[source.rfind("\n", 0, start.start()) + 1 : line_end if line_end >= 0 else len(source)]
        if CYRILLIC.search(text) and "no-translation" not in line:
            yield line_number, text
        i = j


# The translation engine's own files hold tables of texts; these two hold
# interface texts like any other file.
L10N_TEXT_FORMATTERS = {"format_bytes", "display_labels"}


def main():
    root = pathlib.Path(sys.argv[1])
    l10n = root / "app" / "l10n"
    keys = set(json.loads((l10n / "keys.json").read_text(encoding="utf-8")))
    problems = []
    for folder in ("app", "host"):
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in (".cpp", ".h") or "tests" in path.relative_to(root).parts:
                continue
            if path.parent == l10n and path.stem not in L10N_TEXT_FORMATTERS:
                continue
            source = path.read_text(encoding="utf-8")
            for line_number, text in texts_in(without_comments(source)):
                if text not in keys:
                    problems.append(f"{path.relative_to(root)}:{line_number}: no translation key for {text!r}")
    for table in sorted(l10n.glob("*.json")):
        if table.name in ("keys.json", "overrides.json"):
            continue
        missing = keys - set(json.loads(table.read_text(encoding="utf-8")))
        for key in sorted(missing):
            problems.append(f"{table.relative_to(root)}: missing {key!r}")
    for problem in problems:
        print(problem)
    print(f"{len(problems)} interface text problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
