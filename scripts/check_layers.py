#!/usr/bin/env python3
"""Fails when a library includes a header of a library above it, or two libraries include each other.

    scripts/check_layers.py [ROOT]

The layers, lowest first, follow the libraries' CMake links. A library may include its own headers
and those of lower layers; libraries on one layer (the attractions, the two programs) never include
each other. Each offending include is printed as `file:line: ...`.
"""
import os
import re
import sys

# (layer name, folder): a file belongs to the library of the longest folder its path starts with.
LAYERS = [
    ["engine"],
    ["framework"],
    ["config"],
    ["sound"],
    ["host"],
    ["uikit"],
    ["game/toolkit"],
    ["game"],
    ["minigames/*/*"],  # one library per attraction
    ["demo", "desktop"],
]
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def library_of(path):
    """The library a repository path belongs to, and its layer; (None, None) outside every library."""
    parts = path.split("/")
    if len(parts) >= 4 and parts[0] == "minigames":
        return "/".join(parts[:3]), len(LAYERS) - 2
    best = (None, None)
    for layer, folders in enumerate(LAYERS):
        for folder in folders:
            if "*" in folder:
                continue
            if path.startswith(folder + "/") and (best[0] is None or len(folder) > len(best[0])):
                best = (folder, layer)
    return best


def check(root):
    """Returns the problems found under `root`, one line each."""
    problems = []
    edges = {}  # (from library, to library) -> first include that makes the edge
    for top in sorted({f.split("/")[0] for folders in LAYERS for f in folders}):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                full = os.path.join(folder, name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                lib, layer = library_of(path)
                if lib is None:
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target, target_layer = library_of(m.group(1))
                        if target is None or target == lib:
                            continue
                        where = f"{path}:{number}"
                        edges.setdefault((lib, target), where)
                        if target_layer > layer:
                            problems.append(f"{where}: upward include of {m.group(1)} ({lib} is below {target})")
                        elif target_layer == layer:
                            problems.append(f"{where}: include of {m.group(1)} from a library on its own layer ({lib})")
    for (a, b), where in sorted(edges.items()):
        if a < b and (b, a) in edges:
            problems.append(f"{where}: {a} and {b} include each other (also {edges[(b, a)]})")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check(os.path.abspath(root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the library layers")
        return 1
    print("library layers: no upward or circular include")
    return 0


if __name__ == "__main__":
    sys.exit(main())
