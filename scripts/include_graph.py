#!/usr/bin/env python3
"""The include graph of the game's own folders.

Includes are resolved as the compiler resolves them: "x" first beside the including file, then
from the project root (the one include path the game's code is built with); <x> from the project
root only. What does not resolve to a file of a game folder (the library's and the system's
headers) is left out.

A unit is a source with its header (core/engine.cpp + core/engine.h = core/engine), and a class
is one unit with every file that defines its members (ride/ride.h with ride/skier_physics.cpp,
ride/obstacles.cpp, ...), so that a loop through a class split over many files is seen.

Prints the arrows between folders, the folder loops and the unit loops; with --check it holds
the folder arrows against the layer table of docs/architecture.md and exits 1 when an include
breaks it, when folders include each other in a loop, or when units do, but for the loops the
game's design names (ALLOWED_LOOPS).
"""
import argparse
import os
import re
import sys

# Top to bottom. Keep in step with docs/architecture.md and the layer libraries in CMakeLists.txt.
FOLDERS = ["app", "screens", "pages", "editor", "bot", "netrecords", "replay", "view", "ride", "course", "effects", "options",
           "datafiles", "assets", "input", "audio", "engine", "core", "picture", "base"]
ALLOWED = {
    "base": set(),
    "picture": {"base"},
    "core": {"picture", "base"},
    "engine": {"core", "picture", "base"},
    "assets": {"core", "picture", "base"},
    "input": {"core", "picture", "base"},
    "audio": {"assets", "core", "picture", "base"},
    "datafiles": {"core", "picture", "base"},
    "options": {"base"},
    "effects": {"assets", "core", "picture", "base"},
    "course": {"datafiles", "base"},
    "ride": {"course", "effects", "options", "datafiles", "audio", "input", "assets", "core", "picture", "base"},
    "view": {"ride", "course", "effects", "datafiles", "assets", "core", "picture", "base"},
    "replay": {"ride", "course", "datafiles", "audio", "input", "assets", "core", "picture", "base"},
    "bot": {"replay", "view", "ride", "course", "effects", "options", "datafiles", "audio", "input", "assets", "engine", "core", "picture", "base"},
    "editor": {"bot", "view", "ride", "course", "effects", "options", "datafiles", "audio", "input", "assets", "core", "picture", "base"},
    "netrecords": {"replay", "ride", "course", "effects", "options", "datafiles", "audio", "input", "assets", "core", "picture", "base"},
    "pages": {"netrecords", "editor", "engine", "replay", "view", "ride", "options", "datafiles", "audio", "input", "assets", "core", "picture", "base"},
    "screens": {"pages", "netrecords", "engine", "replay", "view", "ride", "options", "datafiles", "audio", "input", "assets", "core", "picture", "base"},
    "app": {"screens", "engine", "replay", "options", "datafiles", "audio", "input", "assets", "core", "picture", "base"},
}
# The one loop the design needs: the title screen starts the play state, and Esc during a run
# goes back to the title screen.
ALLOWED_LOOPS = [{"screens/intro_state", "screens/play_state"}]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CLASS = re.compile(r'^\s*(?:class|struct)\s+(\w+)\b[^;]*$')
MEMBER = re.compile(r'^(?:[\w:<>,&*]+\s+)*[&*]?(\w+)::~?\w+\s*\(')


def game_files(root):
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def resolve(root, including, quote, target):
    """The game file an include names, relative to root, or None."""
    candidates = []
    if quote == '"':
        candidates.append(os.path.join(os.path.dirname(os.path.join(root, including)), target))
    candidates.append(os.path.join(root, target))
    for path in candidates:
        path = os.path.normpath(path)
        if os.path.isfile(path):
            rel = os.path.relpath(path, root)
            return rel if rel.split(os.sep)[0] in FOLDERS else None
    return None


def unit(path):
    return os.path.splitext(path)[0]


class Units:
    """Union-find over file units."""

    def __init__(self):
        self.parent = {}

    def find(self, u):
        self.parent.setdefault(u, u)
        while self.parent[u] != u:
            self.parent[u] = self.parent[self.parent[u]]
            u = self.parent[u]
        return u

    def join(self, a, b):
        ra, rb = self.find(a), self.find(b)
        if ra != rb:
            self.parent[max(ra, rb)] = min(ra, rb)


def read_graph(root):
    files = list(game_files(root))
    texts = {}
    for rel in files:
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            texts[rel] = f.read().splitlines()

    units = Units()
    class_home = {}
    for rel in files:
        units.find(unit(rel))
        if rel.endswith(".h"):
            for line in texts[rel]:
                m = CLASS.match(line)
                if m and ("{" in line or ":" in line):
                    class_home.setdefault(m.group(1), unit(rel))
    for rel in files:
        if rel.endswith(".cpp"):
            for line in texts[rel]:
                m = MEMBER.match(line)
                if m and m.group(1) in class_home:
                    units.join(unit(rel), class_home[m.group(1)])

    edges = {}  # unit -> {unit: [where]}
    folder_edges = {}
    for rel in files:
        source = units.find(unit(rel))
        edges.setdefault(source, {})
        for number, line in enumerate(texts[rel], 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target_file = resolve(root, rel, m.group(1), m.group(2))
            if not target_file:
                continue
            where = f"{rel}:{number}"
            a, b = rel.split(os.sep)[0], target_file.split(os.sep)[0]
            if a != b:
                folder_edges.setdefault((a, b), []).append(where)
            target = units.find(unit(target_file))
            if target != source:
                edges[source].setdefault(target, []).append(where)
    members = {}
    for rel in files:
        members.setdefault(units.find(unit(rel)), set()).add(unit(rel))
    return edges, folder_edges, members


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
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--check", action="store_true", help="fail on a broken layer rule or a loop")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    edges, folder_edges, members = read_graph(root)

    def named(u):
        return " + ".join(sorted(members.get(u, {u})))

    unit_loops = strongly_connected(edges.keys(), edges)
    folder_succ = {}
    for a, b in folder_edges:
        folder_succ.setdefault(a, set()).add(b)
    folder_loops = strongly_connected(FOLDERS, folder_succ)

    if not args.check:
        print(f"folder arrows: {len(folder_edges)}")
        for (a, b), where in sorted(folder_edges.items(), key=lambda e: (FOLDERS.index(e[0][0]), FOLDERS.index(e[0][1]))):
            print(f"  {a} -> {b}  ({len(where)} includes)")
        print(f"folder loops: {len(folder_loops)}")
        for loop in folder_loops:
            print("  " + " ".join(loop))
        print(f"unit loops: {len(unit_loops)}")
        for loop in unit_loops:
            print("  " + " | ".join(named(u) for u in loop))
        return 0

    broken = []
    for (a, b), where in sorted(folder_edges.items()):
        if b not in ALLOWED.get(a, set()):
            broken.append(f"{a} may not include {b}: " + ", ".join(where))
    for loop in folder_loops:
        broken.append("folders include each other in a loop: " + " ".join(loop))
    for loop in unit_loops:
        files = set().union(*(members.get(u, {u}) for u in loop))
        if any(files == allowed for allowed in ALLOWED_LOOPS):
            continue
        broken.append("units include each other in a loop: " + " | ".join(named(u) for u in loop))
    for line in broken:
        print("check-layers: " + line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
