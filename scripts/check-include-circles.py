#!/usr/bin/env python3
"""Fails on any circle between the units of the product (a unit is a header with the .cpp of its name).

A unit depends on another when one of its files includes the other's header, and when its header declares
a class that its own .cpp implements in part and the other's .cpp in part (one class split over two units:
the header's users need both). A circle makes two units one in all but name: neither can be understood, tested or
moved without the other. The build runs this over every unit:
    check-include-circles.py <source dir> [stamp file]
Circles known and left for now stand in ALLOWED, each with why; a new circle fails.
"""
import os
import re
import sys

FOLDERS = ["base", "identity", "config", "net", "engine", "ui", "app", "tools"]

# Each entry: the units of one circle, and why it is still there.
ALLOWED = [
    # CLayerWindowBase is one class over two files: its focus and keyboard half (layer_focus.cpp) includes
    # the window's header, and the window calls into that half. Being mended with the toolkit's new rooms.
    ({"ui/toolkit/layer_focus", "ui/toolkit/layer_window"}, "one class over two files"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# "class CName ... {" or "struct CName ... {" at the start of a line (declarations with a body only).
CLASS = re.compile(r"^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{", re.M)
# A member defined at file scope: "<type> CName::Member(" or "CName::CName(" at column 0.
MEMBER = re.compile(r"^(?!return\b|else\b|if\b)[A-Za-z_][\w:<>,\s\*&]*?\b(\w+)(?:<[^>]*>)?::~?\w+\s*\(", re.M)


def units(root):
    files = {}
    for folder in FOLDERS:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    path = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                    files[path] = path.rsplit(".", 1)[0]
    return files


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def edges(root, files):
    texts = {path: read(root, path) for path in files}
    declared = {}  # class name -> the units whose headers declare it
    for path, text in texts.items():
        if path.endswith(".h"):
            for name in CLASS.findall(text):
                declared.setdefault(name, set()).add(files[path])
    graph = {unit: {} for unit in files.values()}  # unit -> {unit: why}
    for path, text in texts.items():
        unit = files[path]
        for included in INCLUDE.findall(text):
            target = files.get(included)
            if target and target != unit:
                graph[unit].setdefault(target, f"{path} includes {included}")
        if path.endswith(".cpp"):
            for name in set(MEMBER.findall(text)):
                owners = declared.get(name, set())
                if len(owners) == 1:
                    owner = next(iter(owners))
                    # A header without a .cpp of its name is simply implemented elsewhere: no split.
                    if owner != unit and owner + ".cpp" in files:
                        graph[owner].setdefault(unit, f"{path} defines members of {name} ({owner}.h)")
    return graph


def circles(graph):
    """Strongly connected components of more than one unit (Tarjan, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.add(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(component)
    return found


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip())
        return 2
    root = sys.argv[1]
    graph = edges(root, units(root))
    found = circles(graph)
    allowed = [units_ for units_, _ in ALLOWED]
    failed = False
    for component in found:
        if component in allowed:
            continue
        failed = True
        print("include circle between " + ", ".join(sorted(component)) + ":")
        for unit in sorted(component):
            for target, why in sorted(graph[unit].items()):
                if target in component:
                    print(f"  {unit} -> {target}: {why}")
    for units_, why in ALLOWED:
        if units_ not in found:
            print("no longer a circle, take it off the allowed list: " + ", ".join(sorted(units_)) + f" ({why})")
    if failed:
        print("a unit's includes (or its class's definitions) lead back to it: move what both need below them")
        return 1
    if len(sys.argv) > 2:
        open(sys.argv[2], "w").close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
