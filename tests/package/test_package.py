"""The release zip holds what a FreeDOS package holds, and the executables in
it are the ones the build made."""
import os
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


if __name__ == "__main__":
    unittest.main()
