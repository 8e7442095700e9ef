#!/usr/bin/env python3
"""Writes a UTF-8 text with LF line ends as DOS reads text: code page 437,
CR LF line ends, every line at most 80 columns (a longer one, or a character
that code page 437 lacks, fails the build and names its line).

usage: dos_text.py IN OUT
"""
import sys

COLUMNS = 80


def main(source, target):
    with open(source, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    out = bytearray()
    for number, line in enumerate(lines, 1):
        where = f"{source}:{number}"
        if "\r" in line or "\t" in line:
            sys.exit(f"{where}: a carriage return or tab; write blanks")
        if len(line) > COLUMNS:
            sys.exit(f"{where}: {len(line)} columns, at most {COLUMNS}")
        try:
            out += line.encode("cp437") + b"\r\n"
        except UnicodeEncodeError as e:
            sys.exit(f"{where}: {e.object[e.start:e.end]!r} is not in code page 437")
    with open(target, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
