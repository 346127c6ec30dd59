#!/usr/bin/env python3
"""Fails on any include between folders that the layer table does not allow.

The table is the one in docs/architecture.md (a Markdown table with the columns
`folder | may use | why`), so the document and the build check one rule. Every
`#include "engine/..."`, `"game/..."`, `"app/..."` or `"tests/..."` (quotes or angle
brackets) in the scanned folders is checked: a file belongs to the longest folder of the
table that holds it, and it may include its own folder and the folders (or folder
prefixes) its rows name.

Usage: check_layers.py [--root DIR] [--table FILE] [FOLDER ...]
(defaults: the checkout this script is in, its docs/architecture.md, engine game app)
"""

import argparse
import pathlib
import re
import sys

HEADER = ["folder", "may use", "why"]
NOTHING = {"—", "-", "nothing"}
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]((?:engine|game|app|tests)/[^">]+)[">]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}


class TableError(Exception):
    pass


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def folder_name(cell, where):
    m = re.fullmatch(r"`([^`]+)`", cell)
    if not m:
        raise TableError(f"{where}: expected a folder in backticks, got '{cell}'")
    name = m.group(1)
    return name if name.endswith("/") else name + "/"


def parse_table(path):
    """Returns {folder: {used folder: why}} from the layer table in `path`."""
    lines = path.read_text(encoding="utf-8").splitlines()
    start = next((i for i, l in enumerate(lines) if l.lstrip().startswith("|") and
                  [c.lower() for c in cells(l)] == HEADER), None)
    if start is None:
        raise TableError(f"{path}: no table with the columns {' | '.join(HEADER)}")
    rules = {}
    for n in range(start + 2, len(lines)):  # past the header and its --- line
        line = lines[n]
        if not line.lstrip().startswith("|"):
            break
        where = f"{path}:{n + 1}"
        row = cells(line)
        if len(row) != 3:
            raise TableError(f"{where}: a row needs three cells (folder, may use, why)")
        folder = folder_name(row[0], where)
        uses = rules.setdefault(folder, {})
        if row[1] in NOTHING:
            continue
        if not row[2]:
            raise TableError(f"{where}: '{row[1]}' is allowed without a reason")
        uses[folder_name(row[1], where)] = row[2]
    if not rules:
        raise TableError(f"{path}:{start + 1}: the layer table is empty")
    return rules


def owner(path, folders):
    """The longest table folder that holds `path` (a path relative to the root), or None."""
    best = None
    for f in folders:
        if path.startswith(f) and (best is None or len(f) > len(best)):
            best = f
    return best


def check(root, table, scanned):
    rules = parse_table(table)
    folders = list(rules)
    problems = []
    files = []
    for top in scanned:
        base = root / top
        if not base.is_dir():
            problems.append(f"{top}: no such folder under {root}")
            continue
        files += sorted(p for p in base.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())
    includes = 0
    for file in files:
        rel = file.relative_to(root).as_posix()
        src = owner(rel, folders)
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            includes += 1
            target = m.group(1)
            if src is None:
                problems.append(f"{rel}:{number}: the file is in no folder of the layer table")
                continue
            dst = owner(target, folders)
            if dst is None:
                problems.append(f"{rel}:{number}: includes {target}, which is in no folder of the layer table")
            elif dst != src and not any(dst.startswith(u) for u in rules[src]):
                problems.append(f"{rel}:{number}: {src} may not include {target} ({dst} is not in its row)")
    return problems, len(files), includes


def main(argv):
    here = pathlib.Path(__file__).resolve().parent.parent.parent
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", type=pathlib.Path, default=here)
    ap.add_argument("--table", type=pathlib.Path)
    ap.add_argument("folders", nargs="*", default=["engine", "game", "app"])
    args = ap.parse_args(argv)
    table = args.table or args.root / "docs" / "architecture.md"
    try:
        problems, files, includes = check(args.root, table, args.folders)
    except (TableError, OSError) as e:
        print(f"layer table: {e}", file=sys.stderr)
        return 2
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) break the layer table in {table}", file=sys.stderr)
        return 1
    if includes == 0:
        print(f"no includes found under {', '.join(args.folders)} in {args.root}", file=sys.stderr)
        return 1
    print(f"layers: {includes} includes in {files} files follow {table}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
