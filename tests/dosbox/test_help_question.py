"""`/?`, the question DOS users ask first: both programs answer it with their
help screen, as for an empty command line, and exit code 0, whether a copy
is in memory or not."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from dos_batch import run_batch, errorlevel_lines, exit_code  # noqa: E402

DOS_DIR = os.environ["DOS_OUTPUT_DIR"]
PROGRAMS = [os.path.join(DOS_DIR, "MACPAD.EXE"), os.path.join(DOS_DIR, "PILEUP.EXE")]


class HelpQuestion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        batch = ["PILEUP > PEMPTY.TXT", "MACPAD > MEMPTY.TXT"]
        for when in ("BEFORE", "AFTER"):
            batch += (errorlevel_lines(f"PILEUP /? > P{when}.TXT", f"P{when}.RC")
                      + errorlevel_lines(f"MACPAD /? > M{when}.TXT", f"M{when}.RC"))
            if when == "BEFORE":
                batch += ["PILEUP RUN > NUL", "MACPAD RUN > NUL"]
        cls.files = run_batch(PROGRAMS, batch)

    def test_both_show_their_help_and_end_with_0(self):
        help_box = self.files["PEMPTY.TXT"]
        self.assertTrue(help_box.startswith(b"\xc9" + b"\xcd" * 28 + b"PILEUP\xcdhelp\xcdlist"))
        macpad_box = self.files["MEMPTY.TXT"]
        self.assertTrue(macpad_box.startswith(b"\xc9" + b"\xcd" * 28 + b"MACPAD\xcdhelp\xcdlist"))
        for when in ("BEFORE", "AFTER"):
            self.assertEqual(self.files[f"P{when}.TXT"], help_box, when)
            self.assertEqual(exit_code(self.files, f"P{when}.RC"), 0, when)
            self.assertEqual(self.files[f"M{when}.TXT"], macpad_box, when)
            self.assertEqual(exit_code(self.files, f"M{when}.RC"), 0, when)


if __name__ == "__main__":
    unittest.main()
