#!/usr/bin/env python3
"""The interface-text check fails on a text without a key and on a table without a key."""
import json
import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).with_name("check_interface_texts.py")


def run_on(files):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, content in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(content, encoding="utf-8")
        return subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True, text=True)


def tables(keys, english):
    return {"app/l10n/keys.json": json.dumps(keys, ensure_ascii=False),
            "app/l10n/en.json": json.dumps(english, ensure_ascii=False)}


def main():
    complete = tables(["Готово", "Очистить"], {"Готово": "Done", "Очистить": "Clean"})
    cases = [
        ("known texts pass", {**complete, "app/ui/page.cpp": 'tr("Гото" "во"); // "Новое" in a comment\n'}, 0),
        ("a new text fails", {**complete, "app/ui/page.cpp": 'tr("Новое");\n'}, 1),
        ("a host text fails", {**complete, "host/panel.cpp": 'label("Новое");\n'}, 1),
        ("an exempt text passes", {**complete, "app/ui/page.cpp": 'QString("%1 Б");  // no-translation\n'}, 0),
        ("a table without a key fails", {**tables(["Готово"], {}), "app/ui/page.cpp": ""}, 1),
    ]
    failures = 0
    for name, files, expected in cases:
        result = run_on(files)
        if result.returncode != expected:
            failures += 1
            print(f"FAILED {name}: exit {result.returncode}, expected {expected}\n{result.stdout}")
    print(f"{len(cases) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
