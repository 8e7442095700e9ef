#!/usr/bin/env python3
"""Writes the release zip in the layout FreeDOS packages use:

  APPINFO/MACPAD.LSM         the package's description
  BIN/                       MACPAD.EXE, PILEUP.EXE, MACTEXT.EXE
  DOC/MACPAD/                the manual, the samples and the licence
  SOURCE/MACPAD/SOURCES.ZIP  the source tree

Every entry of the package has a DOS name (8.3, upper case), as FreeDOS
requires; the source tree's long names and Unix modes live inside
SOURCES.ZIP, where unzip on a Unix system gives them back. The sources are
the files git tracks, or, in a tree that is not a git checkout (one unpacked
from SOURCES.ZIP), every file that .gitignore does not exclude.

usage: package.py BUILD_DIR OUT.zip
Every entry carries the same fixed time, so the same tree gives the same zip.
"""
import io
import os
import stat
import subprocess
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
VERSION = "1.0"
ENTERED = "2026-12-22"
EXECUTABLES = ["MACPAD.EXE", "PILEUP.EXE", "MACTEXT.EXE"]
DOCUMENTS = ["MACPAD.TXT", "SAMPLE.KEY", "SAMPLE.MAC", "SAMPLE.TXT"]
STAMP = (2026, 12, 22, 0, 0, 0)
DEVELOPERS = "The MACPAD and PILEUP developers"

LSM_FIELDS = [
    ("Title", "MACPAD"),
    ("Version", VERSION),
    ("Entered-date", ENTERED),
    ("Description", "Keyboard macros (MACPAD), a 511-key type-ahead buffer with key "
                    "scripts (PILEUP), and macro files as text (MACTEXT)"),
    ("Keywords", "keyboard, macro, type-ahead, buffer, TSR, resident"),
    ("Author", DEVELOPERS),
    ("Maintained-by", DEVELOPERS),
    ("Platforms", "DOS 2.0 or later, 80386 or later"),
    ("Copying-policy", "MIT License (DOC/MACPAD/LICENSE)"),
]


def lsm_text():
    lines = ["Begin3"] + [f"{name}:{' ' * (16 - len(name))}{value}" for name, value in LSM_FIELDS] + ["End"]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def is_git_checkout(root):
    try:
        top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True)
    except FileNotFoundError:       # no git installed
        return False
    return top.returncode == 0 and os.path.realpath(top.stdout.strip()) == os.path.realpath(root)


def ignore_rules(root):
    """.gitignore's lines as (anchored, directory only, name); the tree's
    .gitignore uses no wildcards, so plain names are all it needs."""
    rules = []
    path = os.path.join(root, ".gitignore")
    if os.path.isfile(path):
        with open(path) as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#"):
                    rules.append((line.startswith("/"), line.endswith("/"), line.strip("/")))
    return rules


def ignored(rules, relative, is_dir):
    parts = relative.split("/")
    for anchored, dir_only, name in rules:
        if dir_only and not is_dir:
            continue
        if relative == name if anchored else parts[-1] == name:
            return True
    return False


def source_files(root=ROOT):
    """The source tree's files, relative to root with "/", sorted."""
    if is_git_checkout(root):
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True,
                                capture_output=True).stdout.decode().split("\0")
        return sorted(name for name in listed if name and os.path.isfile(os.path.join(root, name)))
    rules = ignore_rules(root) + [(False, True, ".git")]
    found = []
    for folder, dirs, files in os.walk(root):
        base = os.path.relpath(folder, root).replace(os.sep, "/")
        base = "" if base == "." else base + "/"
        dirs[:] = [d for d in dirs if not ignored(rules, base + d, True)]
        found += [base + f for f in files if not ignored(rules, base + f, False)
                  and os.path.isfile(os.path.join(folder, f))]
    return sorted(found)


def add(archive, name, data, mode=0o644):
    info = zipfile.ZipInfo(name, STAMP)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3          # Unix: unzip then sets the mode below
    info.external_attr = (stat.S_IFREG | mode) << 16
    archive.writestr(info, data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def sources_zip(root=ROOT):
    """SOURCES.ZIP: the source tree under its own names, each file with the
    mode git gives it (755 where any execute bit is set, 644 otherwise)."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name in source_files(root):
            path = os.path.join(root, name)
            mode = 0o755 if os.stat(path).st_mode & 0o111 else 0o644
            add(archive, name, read(path), mode)
    return buffer.getvalue()


def main(build_dir, out):
    dos = os.path.join(build_dir, "dos")
    missing = [n for n in EXECUTABLES + DOCUMENTS if not os.path.isfile(os.path.join(dos, n))]
    if missing:
        sys.exit(f"package.py: not built: {', '.join(missing)} (in {dos})")
    with zipfile.ZipFile(out, "w") as archive:
        add(archive, "APPINFO/MACPAD.LSM", lsm_text())
        for name in EXECUTABLES:
            add(archive, f"BIN/{name}", read(os.path.join(dos, name)))
        for name in DOCUMENTS:
            add(archive, f"DOC/MACPAD/{name}", read(os.path.join(dos, name)))
        # As DOS reads text, like the manual beside it.
        licence = read(os.path.join(ROOT, "LICENSE")).replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        add(archive, "DOC/MACPAD/LICENSE", licence)
        add(archive, "SOURCE/MACPAD/SOURCES.ZIP", sources_zip())


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
