#!/usr/bin/env python3
"""The include graph of the game's own folders.

A source and its header count as one unit (core/engine.cpp + core/engine.h = core/engine).
Prints the arrows between folders, the folder loops and the file-level loops; with --check it
holds the folder arrows against the layer rules given in docs/architecture.md and exits 1 when
an include breaks them or any file-level loop exists.
"""
import argparse
import os
import re
import sys

FOLDERS = ["app", "core", "assets", "input", "audio", "datafiles", "states"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# What each folder may include besides itself. Keep in step with docs/architecture.md.
ALLOWED = {
    "core": set(),
    "assets": {"core"},
    "input": {"core"},
    "audio": {"core", "assets"},
    "datafiles": {"core"},
    "states": {"core", "assets", "input", "audio", "datafiles"},
    "app": {"core", "assets", "input", "audio", "datafiles", "states"},
}
# Folder arrows allowed against the layers, each named and justified on the page. None today.
SET_ASIDE = set()


def unit(path):
    return os.path.splitext(path)[0]


def read_graph(root):
    edges = {}  # unit -> {unit: [include lines]}
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                source = unit(rel)
                edges.setdefault(source, {})
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target.split("/")[0] not in FOLDERS or not os.path.exists(os.path.join(root, target)):
                            continue
                        target = unit(target)
                        if target != source:
                            edges[source].setdefault(target, []).append(f"{rel}:{number}")
    return edges


def folder_of(u):
    return u.split("/")[0]


def strongly_connected(nodes, succ):
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in succ.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--check", action="store_true", help="fail on a broken layer rule or a file loop")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    edges = read_graph(root)

    folder_edges = {}
    for source, targets in edges.items():
        for target, where in targets.items():
            a, b = folder_of(source), folder_of(target)
            if a != b:
                folder_edges.setdefault((a, b), []).extend(where)

    file_loops = strongly_connected(edges.keys(), edges)
    folder_succ = {}
    for a, b in folder_edges:
        folder_succ.setdefault(a, set()).add(b)
    folder_loops = strongly_connected(FOLDERS, folder_succ)

    if not args.check:
        print(f"folder arrows: {len(folder_edges)}")
        for (a, b), where in sorted(folder_edges.items()):
            print(f"  {a} -> {b}  ({len(where)} includes)")
        print(f"folder loops: {len(folder_loops)}")
        for loop in folder_loops:
            print("  " + " ".join(loop))
        print(f"file loops: {len(file_loops)}")
        for loop in file_loops:
            print("  " + " ".join(loop))
        return 0

    broken = []
    for (a, b), where in sorted(folder_edges.items()):
        if b not in ALLOWED.get(a, set()) and (a, b) not in SET_ASIDE:
            broken.append(f"{a} may not include {b}: " + ", ".join(where))
    for loop in file_loops:
        broken.append("files include each other in a loop: " + " ".join(loop))
    rest = {k: v for k, v in folder_succ.items()}
    for a, b in SET_ASIDE:
        if a in rest:
            rest[a] = rest[a] - {b}
    for loop in strongly_connected(FOLDERS, rest):
        broken.append("folders include each other in a loop: " + " ".join(loop))
    for line in broken:
        print("check-layers: " + line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
