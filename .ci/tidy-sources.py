#!/usr/bin/env python3
"""The source files clang-tidy reads for a list of changed files (.ci/style).

A changed source is read itself. A changed header is read through a source that includes it: the
source of the same name where a target compiles it, else a source some target compiles whose
includes reach the header (one already read where there is one, else the one that reaches the
fewest of the tree's headers, the quickest to read). The checks' header filter then reports what
the header holds. Includes are followed as the compiler finds them: a quoted name beside the file
first, then the source's own -I folders; only files of this tree are followed.

Usage: tidy-sources.py COMPILE_COMMANDS FILE...
Prints the sources to read, one a line, on standard output; on standard error, the route of each
header and every changed file left out (no target compiles it, or no compiled source includes it).
"""
import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def compile_entries(path):
    """Each compiled source of the tree (real path) with the -I folders of its command."""
    entries = {}
    for entry in json.load(open(path, encoding="utf-8")):
        args = entry.get("arguments") or shlex.split(entry["command"])
        folders = []
        for i, arg in enumerate(args):
            if arg in ("-I", "-iquote") and i + 1 < len(args):
                folders.append(args[i + 1])
            elif arg.startswith("-I") and len(arg) > 2:
                folders.append(arg[2:])
        base = entry.get("directory", ".")
        folders = tuple(os.path.realpath(os.path.join(base, f)) for f in folders)
        entries[os.path.realpath(os.path.join(base, entry["file"]))] = folders
    return entries


class Includes:
    """The tree's files each file includes, read once a file."""

    def __init__(self, root):
        self.root = root + os.sep
        self.names = {}
        self.found = {}

    def of(self, path):
        if path not in self.names:
            try:
                text = open(path, encoding="utf-8", errors="replace").read()
            except OSError:
                text = ""
            self.names[path] = INCLUDE.findall(text)
        return self.names[path]

    def resolve(self, path, quote, name, folders):
        key = (os.path.dirname(path) if quote == '"' else None, name, folders)
        if key not in self.found:
            self.found[key] = self.look(key[0], name, folders)
        return self.found[key]

    def look(self, beside, name, folders):
        places = ([beside] if beside else []) + list(folders)
        for place in places:
            candidate = os.path.realpath(os.path.join(place, name))
            if os.path.isfile(candidate):
                # The first place that has it is the one the compiler takes: outside the tree, none.
                return candidate if candidate.startswith(self.root) else None
        return None

    def reach(self, source, folders):
        """The tree's headers a source reaches through its includes."""
        seen, todo = set(), [source]
        while todo:
            path = todo.pop()
            for quote, name in self.of(path):
                header = self.resolve(path, quote, name, folders)
                if header and header not in seen:
                    seen.add(header)
                    todo.append(header)
        return seen


def main():
    root = os.path.realpath(os.getcwd())
    entries = compile_entries(sys.argv[1])
    changed = sys.argv[2:]
    includes = Includes(root)
    rel = lambda p: os.path.relpath(p, root)

    chosen, headers, left_out = [], [], []
    for f in changed:
        real = os.path.realpath(f)
        if f.endswith(".h"):
            headers.append(real)
        elif real in entries:
            chosen.append(real)
        else:
            left_out.append(f"{f} (no target compiles it)")

    reached = {}
    for header in headers:
        own = os.path.splitext(header)[0] + ".cpp"
        if own in entries:
            through = own
        else:
            if not reached:
                for source, folders in entries.items():
                    # Sources the build makes (moc's) are no code of the tree's.
                    if source.startswith(root + os.sep) and not rel(source).startswith("build"):
                        reached[source] = includes.reach(source, folders)
            includers = [s for s, seen in reached.items() if header in seen]
            if not includers:
                left_out.append(f"{rel(header)} (no compiled source includes it)")
                continue
            read = [s for s in includers if s in chosen]
            through = min(read or includers, key=lambda s: (len(reached[s]), s))
        print(f"clang-tidy: {rel(header)} read through {rel(through)}", file=sys.stderr)
        if through not in chosen:
            chosen.append(through)

    for f in left_out:
        print(f"clang-tidy: left out {f}", file=sys.stderr)
    for source in sorted(set(chosen)):
        print(rel(source))


if __name__ == "__main__":
    main()
