"""The release zip holds what a FreeDOS package holds, and the executables in
it are the ones the build made."""
import os
import re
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


class ReleaseZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        zip_path = os.path.join(cls.folder.name, "MACPAD.ZIP")
        subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "package.py"), BUILD, zip_path], check=True)
        with zipfile.ZipFile(zip_path) as archive:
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

    def test_the_source_tree_ships_as_tracked(self):
        tracked = subprocess.run(["git", "-C", ROOT, "ls-files"], check=True, capture_output=True, text=True).stdout.split()
        for name in ("README.md", "CMakeLists.txt", "scripts/package.sh"):
            self.assertIn(name, tracked)
            with open(os.path.join(ROOT, name), "rb") as f:
                self.assertEqual(self.entries[f"SOURCE/MACPAD/{name}"], f.read(), name)
        self.assertFalse(any("/build/" in n or "node_modules" in n for n in self.entries))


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
