#!/usr/bin/env python3
"""Lists the C++ functions whose definitions run longer than a limit.

A function's length is counted from the first line of its signature to its closing brace, so a
function of N lines is what an editor shows between those two lines inclusive. Lambdas and local
classes count as part of the function that holds them; member functions written inside a class body
count on their own.

The scan reads the source text (comments, strings and preprocessor lines removed) and matches
braces; it needs no build. It recognises what this code base writes: namespaces, classes, enums,
brace-initialised tables and members, constructor initialiser lists, trailing return types.

Usage: tools/longfunctions/longfunctions.py [--limit N] [--all] [PATH ...]
  PATH      files or folders to scan (default: app library)
  --limit   report functions longer than N lines (default 60)
  --all     report every function, longest first
Exit status 0; the list goes to standard output, longest first: lines, file:line, name.
"""

import argparse
import os
import re
import sys

DEFAULT_PATHS = ["app", "library"]
EXTENSIONS = (".cpp", ".h")
# Words that may sit between a parameter list's ")" and the body's "{".
AFTER_PARAMS = {"const", "override", "final", "noexcept", "mutable", "volatile", "&", "&&"}
NON_FUNCTION_HEADS = ("namespace", "class", "struct", "union", "enum", "extern")
CONTROL_WORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof"}


def strip_code(text):
    """Blanks comments, string and character literals and preprocessor lines, keeping newlines."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A preprocessor line, continued by a trailing backslash.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:end]))
            i = end
            continue
        if c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i)
            delim = text[i + 2:open_paren]
            end = text.find(")" + delim + '"', open_paren)
            end = n if end < 0 else end + len(delim) + 2
            out.append('""' + "".join(ch if ch == "\n" else " " for ch in text[i + 2:end - 1]))
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + c)
            i = j + 1
            continue
        out.append(c)
        if c == "\n":
            at_line_start = True
        elif not c.isspace():
            at_line_start = False
        i += 1
    return "".join(out)


def classify(head):
    """What a "{" opens, judged from the text since the previous ";", "{" or "}"."""
    words = head.split()
    if not words:
        return "block"
    if re.search(r"=\s*$", head) or re.search(r"\breturn\b", head):
        return "init"
    lead = re.sub(r"^(template\s*<.*?>\s*)", "", head.strip(), flags=re.S)
    first = re.match(r"[A-Za-z_]\w*", lead)
    if first and first.group(0) in NON_FUNCTION_HEADS:
        if first.group(0) == "enum" or "(" not in lead or re.match(r"(class|struct|union)\b[^(]*[:{]?\s*$", lead):
            return "scope"
    if "(" not in head:
        return "init"
    tail = head.rstrip()
    # A trailing return type: "auto f(...) -> T {".
    tail = re.sub(r"\)\s*->[^()]*$", ")", tail)
    while True:
        m = re.search(r"(\w+|&&|&)\s*$", tail)
        if m and m.group(1) in AFTER_PARAMS:
            tail = tail[: m.start()].rstrip()
            continue
        m = re.search(r"noexcept\s*\([^()]*\)\s*$", tail)
        if m:
            tail = tail[: m.start()].rstrip()
            continue
        break
    if tail.endswith(")"):
        name_part = head[: head.find("(")].split()
        if name_part and name_part[-1] in CONTROL_WORDS:
            return "block"
        return "function"
    # Constructor initialiser "m_x{...}" after ": ..." is an initialiser, not a body.
    return "init"


def function_name(head):
    before = head[: head.find("(")] if "(" in head else head
    m = re.search(r"([~\w:<>]+(?:operator\s*\S+)?)\s*$", before.strip())
    return m.group(1) if m else before.strip().split()[-1]


def scan(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        code = strip_code(f.read())
    results = []
    stack = []  # (kind, head, start_line)
    head_start = 0
    line = 1
    in_function = 0
    for i, c in enumerate(code):
        if c == "\n":
            line += 1
        elif c in ";":
            if not in_function:
                head_start = i + 1
        elif c == "{":
            if in_function:
                stack.append(("inner", None, line))
                continue
            head = code[head_start:i]
            kind = classify(head)
            if kind == "init" and re.search(r"\)\s*:\s*[^;]*$", head, flags=re.S) and not re.search(r"=\s*$", head):
                # A brace-initialised member in a constructor's initialiser list: keep the head.
                stack.append(("ctor-init", None, line))
                continue
            if kind == "function":
                stripped = head.lstrip()
                first_line = line - code[head_start:i].count("\n") + code[head_start:i][: len(head) - len(stripped)].count("\n")
                stack.append(("function", function_name(head), first_line))
                in_function += 1
            else:
                stack.append((kind, None, line))
            head_start = i + 1
        elif c == "}":
            if not stack:
                continue
            kind, name, start = stack.pop()
            if kind == "function":
                in_function -= 1
                results.append((line - start + 1, start, name))
            if kind != "ctor-init" and not in_function:
                head_start = i + 1
    return results


def files_under(paths):
    for p in paths:
        if os.path.isfile(p):
            yield p
            continue
        for root, _, names in os.walk(p):
            for name in sorted(names):
                if name.endswith(EXTENSIONS):
                    yield os.path.join(root, name)


def main():
    parser = argparse.ArgumentParser(description="Lists C++ functions longer than a limit.")
    parser.add_argument("paths", nargs="*", default=DEFAULT_PATHS)
    parser.add_argument("--limit", type=int, default=60)
    parser.add_argument("--all", action="store_true")
    args = parser.parse_args()
    found = []
    for path in files_under(args.paths):
        for length, start, name in scan(path):
            if args.all or length > args.limit:
                found.append((length, f"{path}:{start}", name))
    found.sort(key=lambda r: (-r[0], r[1]))
    for length, where, name in found:
        print(f"{length:5d}  {where}  {name}")
    if not args.all:
        print(f"{len(found)} functions over {args.limit} lines", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
