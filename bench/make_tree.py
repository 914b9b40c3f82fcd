#!/usr/bin/env python3
"""Writes a benchmark tree: FOLDERS folders in two levels holding FILES small files in all."""
import os
import sys


def main() -> None:
    root, folders, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    top = 100
    per_top = folders // top - 1  # each top folder plus its subfolders
    paths = []
    for t in range(top):
        top_path = os.path.join(root, f"top{t:03d}")
        paths.append(top_path)
        paths.extend(os.path.join(top_path, f"sub{s:03d}") for s in range(per_top))
    for path in paths:
        os.makedirs(path, exist_ok=True)
    payload = b"x" * 512
    for index in range(files):
        folder = paths[index % len(paths)]
        with open(os.path.join(folder, f"file{index:06d}.tmp"), "wb") as handle:
            handle.write(payload[: index % 512])


if __name__ == "__main__":
    main()
