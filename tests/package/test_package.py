"""The release zip holds what a FreeDOS package holds, and the executables in
it are the ones the build made."""
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build")
DOS = os.path.join(BUILD, "dos")

LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author",
              "Maintained-by", "Platforms", "Copying-policy"]


# A DOS name: one to eight characters, and an extension of at most three.
DOS_NAME = re.compile(r"[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?")


def tracked_files():
    """{name: (mode, content)} of what git tracks in the tree."""
    listed = subprocess.run(["git", "-C", ROOT, "ls-files", "-s", "-z"], check=True,
                            capture_output=True).stdout.decode().split("\0")
    files = {}
    for line in filter(None, listed):
        mode, _, name = line.partition("\t")
        with open(os.path.join(ROOT, name), "rb") as f:
            files[name] = (0o755 if mode.startswith("100755") else 0o644, f.read())
    return files


def zip_files(data):
    """{name: (mode, content)} of a zip's entries."""
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        return {info.filename: ((info.external_attr >> 16) & 0o7777, archive.read(info))
                for info in archive.infolist()}


def make_package(root, out, env=None):
    subprocess.run([sys.executable, os.path.join(root, "scripts", "package.py"), BUILD, out], check=True, env=env)
    with open(out, "rb") as f:
        return f.read()


class ReleaseZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.zip = make_package(ROOT, os.path.join(cls.folder.name, "MACPAD.ZIP"))
        with zipfile.ZipFile(io.BytesIO(cls.zip)) as archive:
            cls.infos = archive.infolist()
            cls.entries = {name: archive.read(name) for name in archive.namelist()}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_every_entry_lies_in_one_of_the_package_folders(self):
        tops = {name.split("/")[0] for name in self.entries}
        self.assertEqual(tops, {"APPINFO", "BIN", "DOC", "SOURCE"})
        for name in self.entries:
            self.assertTrue(name.startswith(("APPINFO/MACPAD.LSM", "BIN/", "DOC/MACPAD/", "SOURCE/MACPAD/")), name)

    def test_the_executables_are_the_ones_built(self):
        for name in ("MACPAD.EXE", "PILEUP.EXE", "MACTEXT.EXE"):
            with open(os.path.join(DOS, name), "rb") as f:
                self.assertEqual(self.entries[f"BIN/{name}"], f.read(), name)
        self.assertEqual(sorted(n for n in self.entries if n.startswith("BIN/")),
                         ["BIN/MACPAD.EXE", "BIN/MACTEXT.EXE", "BIN/PILEUP.EXE"])

    def test_the_description_has_every_field_once(self):
        lines = self.entries["APPINFO/MACPAD.LSM"].decode("ascii").split("\r\n")
        self.assertEqual(lines[0], "Begin3")
        self.assertEqual(lines[-2:], ["End", ""])
        fields = [line.split(":", 1) for line in lines[1:-2]]
        self.assertEqual([name for name, _ in fields], LSM_FIELDS)
        for name, value in fields:
            self.assertTrue(value.strip(), name)
        self.assertIn("MACPAD", dict(fields)["Title"])

    def test_the_manual_and_samples_ship(self):
        for name in ("MACPAD.TXT", "SAMPLE.KEY", "SAMPLE.MAC", "SAMPLE.TXT"):
            self.assertIn(f"DOC/MACPAD/{name}", self.entries)
        self.assertEqual(self.entries["DOC/MACPAD/SAMPLE.MAC"][:8], b"(Z900000")

    def test_every_entry_has_a_dos_name(self):
        for name in self.entries:
            for part in name.split("/"):
                self.assertRegex(part, DOS_NAME, name)
            self.assertEqual(name.upper(), name)

    def test_the_licence_ships_and_the_description_names_it(self):
        with open(os.path.join(ROOT, "LICENSE"), "rb") as f:
            licence = f.read()
        self.assertTrue(licence.startswith(b"MIT License\n"))
        self.assertIn(b"Copyright (c) 2026-2027 The MACPAD and PILEUP developers\n", licence)
        self.assertEqual(self.entries["DOC/MACPAD/LICENSE"], licence.replace(b"\n", b"\r\n"))
        fields = dict(line.split(":", 1) for line in self.entries["APPINFO/MACPAD.LSM"].decode("ascii").split("\r\n")[1:-2])
        self.assertIn("MIT License", fields["Copying-policy"])
        self.assertEqual(fields["Author"].strip(), "The MACPAD and PILEUP developers")
        manual = self.entries["DOC/MACPAD/MACPAD.TXT"]
        self.assertIn(licence.replace(b"\n", b"\r\n"), manual[manual.index(b"14. COPYING\r\n"):])

    def test_the_source_tree_ships_as_tracked_with_its_modes(self):
        self.assertEqual([n for n in self.entries if n.startswith("SOURCE/")], ["SOURCE/MACPAD/SOURCES.ZIP"])
        sources = zip_files(self.entries["SOURCE/MACPAD/SOURCES.ZIP"])
        tracked = tracked_files()
        self.assertEqual(sorted(sources), sorted(tracked))
        for name, (mode, data) in tracked.items():
            self.assertEqual(sources[name], (mode, data), name)
        self.assertEqual(sources["scripts/build.sh"][0], 0o755)
        self.assertEqual(sources["README.md"][0], 0o644)

    def test_the_unpacked_sources_make_the_same_package_without_git(self):
        """SOURCES.ZIP unpacked is no git checkout, and a fresh machine may
        have no git at all: the package made there holds the same files,
        and what the build or Python leave in the tree stays out."""
        with tempfile.TemporaryDirectory() as folder:
            tree = os.path.join(folder, "MACPAD")
            for name, (mode, data) in zip_files(self.entries["SOURCE/MACPAD/SOURCES.ZIP"]).items():
                path = os.path.join(tree, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(data)
                os.chmod(path, mode)
            for litter in ("build/dos/MACPAD.EXE", "scripts/__pycache__/x.pyc", "tests/jsdos/node_modules/x/y.js"):
                os.makedirs(os.path.dirname(os.path.join(tree, litter)), exist_ok=True)
                with open(os.path.join(tree, litter), "wb") as f:
                    f.write(b"litter")
            no_git = os.path.join(folder, "bin")
            os.mkdir(no_git)
            again = make_package(tree, os.path.join(folder, "AGAIN.ZIP"), env=dict(os.environ, PATH=no_git))
            self.assertIsNone(shutil.which("git", path=no_git))
        self.assertEqual(zip_files(again), zip_files(self.zip))


class Manual(unittest.TestCase):
    def test_code_page_437_crlf_lines_of_at_most_80_columns(self):
        with open(os.path.join(DOS, "MACPAD.TXT"), "rb") as f:
            data = f.read()
        self.assertTrue(data.endswith(b"\r\n"))
        lines = data[:-2].split(b"\r\n")
        for number, line in enumerate(lines, 1):
            self.assertNotIn(b"\n", line, f"line {number}: a bare line feed")
            self.assertNotIn(b"\r", line, f"line {number}: a bare carriage return")
            self.assertLessEqual(len(line), 80, f"line {number} is {len(line)} columns")
            line.decode("cp437")
        text = data.decode("cp437")
        for topic in ("PILEUP", "MACPAD", "MACTEXT", "exit code", "hot key", "<nt>", "(Z900000"):
            self.assertIn(topic.lower(), text.lower(), topic)

    def test_every_key_name_is_in_the_manual(self):
        """Every name the build's MACTEXT lists a key by, found in the manual
        either as written or inside a run such as "<^a> to <^z>"."""
        with open(os.path.join(DOS, "MACPAD.TXT"), "rb") as f:
            manual = f.read().decode("cp437")
        listed = listed_names()
        self.assertGreater(len(listed), 100)
        self.assertEqual(sorted(listed - names_in(manual)), [])

    def test_every_name_of_the_names_chapter_is_a_key_name(self):
        """The other way round, which reaches the names that a listing never
        uses (<^m> gives what <nt> gives): MACTEXT takes each of them."""
        with open(os.path.join(DOS, "MACPAD.TXT"), "rb") as f:
            manual = f.read().decode("cp437")
        chapter = manual[manual.index("5. KEY-SCRIPT NAMES\r\n"):manual.index("6. MACPAD: MACROS")]
        names = sorted(names_in(chapter))
        self.assertGreater(len(names), 130)
        with tempfile.TemporaryDirectory() as folder:
            for start in range(0, len(names), 128):
                text = os.path.join(folder, "NAMES.TXT")
                with open(text, "w") as f:
                    f.writelines(f"<{trigger + 1:04X}> = <{name}>\n" for trigger, name in enumerate(names[start:start + 128]))
                made = subprocess.run([os.path.join(BUILD, "mactext"), text, os.path.join(folder, f"{start}.MAC")],
                                      capture_output=True, stdin=subprocess.DEVNULL)
                self.assertEqual(made.returncode, 0, made.stdout.decode("latin1"))


def names_in(text):
    """The <names> of a text, with runs such as "<^a> to <^z>" filled in."""
    named = set(re.findall(r"<([^<>\s]+)>", text))
    for first, last in re.findall(r"<([^<>\s]+)> to <([^<>\s]+)>", text):
        stem = os.path.commonprefix([first, last]).rstrip("0123456789")
        low, high = first[len(stem):], last[len(stem):]
        if low.isdigit() and high.isdigit():
            named |= {f"{stem}{n}" for n in range(int(low), int(high) + 1)}
        else:
            named |= {f"{stem}{chr(c)}" for c in range(ord(low), ord(high) + 1)}
    return named


def listed_names():
    """The names in MACTEXT's listings of every key word from 0001h up."""
    names = set()
    words = list(range(1, 0x10000))
    per_file = 128 * 15
    with tempfile.TemporaryDirectory() as folder:
        macro_file = os.path.join(folder, "ALL.MAC")
        for start in range(0, len(words), per_file):
            chunk = words[start:start + per_file]
            bodies = [chunk[i:i + 15] for i in range(0, len(chunk), 15)]
            data = b"(Z900000" + struct.pack("<H", len(bodies)) + bytes([0, 1]) + bytes(52)
            data += struct.pack("<128H", *range(1, len(bodies) + 1), *[0] * (128 - len(bodies)))
            data += b"".join(struct.pack("<15H", *body, *[0] * (15 - len(body))) for body in bodies)
            with open(macro_file, "wb") as f:
                f.write(data)
            listing = subprocess.run([os.path.join(BUILD, "mactext"), macro_file], check=True,
                                     capture_output=True).stdout.decode("latin1")
            # Codes and the runs of typed keys (<"a">) are no names.
            names |= {name for name in re.findall(r"<([^<>\s]+)>", listing)
                      if not re.fullmatch(r"[0-9A-F]{4}", name) and not name.startswith('"')}
    return names


if __name__ == "__main__":
    unittest.main()
