#!/usr/bin/env python3
"""Writes the release zip in the layout FreeDOS packages use:

  APPINFO/MACPAD.LSM    the package's description
  BIN/                  MACPAD.EXE, PILEUP.EXE, MACTEXT.EXE
  DOC/MACPAD/           the manual and the samples
  SOURCE/MACPAD/        the source tree, as git tracks it

usage: package.py BUILD_DIR OUT.zip
Every entry carries the same fixed time, so the same tree gives the same zip.
"""
import datetime
import os
import subprocess
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
VERSION = "1.0"
ENTERED = "2026-12-22"
EXECUTABLES = ["MACPAD.EXE", "PILEUP.EXE", "MACTEXT.EXE"]
DOCUMENTS = ["MACPAD.TXT", "SAMPLE.KEY", "SAMPLE.MAC", "SAMPLE.TXT"]
STAMP = (2026, 12, 22, 0, 0, 0)

LSM_FIELDS = [
    ("Title", "MACPAD"),
    ("Version", VERSION),
    ("Entered-date", ENTERED),
    ("Description", "Keyboard macros (MACPAD), a 511-key type-ahead buffer with key "
                    "scripts (PILEUP), and macro files as text (MACTEXT)"),
    ("Keywords", "keyboard, macro, type-ahead, buffer, TSR, resident"),
    ("Author", "the MACPAD and PILEUP team"),
    ("Maintained-by", "the MACPAD and PILEUP team"),
    ("Platforms", "DOS 2.0 or later, 80386 or later"),
    ("Copying-policy", "see DOC/MACPAD/MACPAD.TXT"),
]


def lsm_text():
    lines = ["Begin3"] + [f"{name}:{' ' * (16 - len(name))}{value}" for name, value in LSM_FIELDS] + ["End"]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def source_files():
    listed = subprocess.run(["git", "-C", ROOT, "ls-files", "-z"], check=True,
                            capture_output=True).stdout.decode().split("\0")
    return sorted(name for name in listed if name and os.path.isfile(os.path.join(ROOT, name)))


def add(archive, name, data):
    info = zipfile.ZipInfo(name, STAMP)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    archive.writestr(info, data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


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
        for name in source_files():
            add(archive, f"SOURCE/MACPAD/{name}", read(os.path.join(ROOT, name)))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
