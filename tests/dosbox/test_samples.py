"""The samples that ship with the manual work as they say: PILEUP takes
SAMPLE.KEY, MACPAD loads SAMPLE.MAC (and saves the same macros again), and
MACTEXT lists SAMPLE.MAC as the text it was made from."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from dos_batch import run_batch, errorlevel_lines, exit_code  # noqa: E402

DOS_DIR = os.environ["DOS_OUTPUT_DIR"]
PROGRAMS = [os.path.join(DOS_DIR, name) for name in
            ("MACPAD.EXE", "PILEUP.EXE", "MACTEXT.EXE", "SAMPLE.KEY", "SAMPLE.MAC", "SAMPLE.TXT")]


def built(name):
    with open(os.path.join(DOS_DIR, name), "rb") as f:
        return f.read()


class Samples(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        batch = (["PILEUP RUN > NUL"]
                 + errorlevel_lines("PILEUP FSAMPLE.KEY > KEY.TXT", "KEY.RC")
                 + ["PILEUP OFF > NUL",
                    "MACPAD LSAMPLE.MAC > LOAD.TXT"]
                 + errorlevel_lines("MACPAD SBACK.MAC > SAVE.TXT", "SAVE.RC")
                 + errorlevel_lines("MACTEXT SAMPLE.MAC > LIST.TXT", "LIST.RC"))
        cls.files = run_batch(PROGRAMS, batch)

    def test_pileup_takes_the_key_script(self):
        self.assertEqual(self.files["KEY.TXT"], b"Macro running.\r\n")
        self.assertEqual(exit_code(self.files, "KEY.RC"), 0)

    def test_macpad_loads_the_macro_file(self):
        self.assertEqual(exit_code(self.files, "SAVE.RC"), 0)
        self.assertEqual(self.files["BACK.MAC"], built("SAMPLE.MAC"))
        self.assertEqual(len(built("SAMPLE.MAC")), 320 + 30 * 5)

    def test_mactext_lists_the_macro_file_as_its_text(self):
        self.assertEqual(exit_code(self.files, "LIST.RC"), 0)
        self.assertEqual(self.files["LIST.TXT"], built("SAMPLE.TXT"))


if __name__ == "__main__":
    unittest.main()
