"""The question before a file is written over, on a real DOS (DOSBox or
FreeDOS), from a batch file: it is shown on the console, not in a file that
standard output was redirected to, and with standard input redirected its
answer comes from there, so nothing waits on a keyboard that no one types
on. The end of the input answers N."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from dos_batch import run_batch, errorlevel_lines, exit_code  # noqa: E402

DOS_DIR = os.environ["DOS_OUTPUT_DIR"]
PROGRAMS = [os.path.join(DOS_DIR, "MACPAD.EXE"), os.path.join(DOS_DIR, "MACTEXT.EXE")]

SAVED = b"The macros in memory resident MACPAD.EXE are saved.\r\n"
OLD = b"old file, not a macro file"
EMPTY_TABLE = b"(Z900000" + bytes([0, 0, 0, 1]) + bytes(52) + bytes(256)


class OverwriteQuestion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        batch = (["MACPAD RUN > NUL"]
                 + errorlevel_lines("MACPAD SYES.MAC -4 > YES.TXT < Y.TXT", "YES.RC")
                 + errorlevel_lines("MACPAD SNO.MAC -5 > NO.TXT < N.TXT", "NO.RC")
                 + errorlevel_lines("MACPAD SEND.MAC -6 > END.TXT < EMPTY.TXT", "END.RC")
                 + errorlevel_lines("MACPAD SNEW.MAC > NEW.TXT < EMPTY.TXT", "NEW.RC")
                 + errorlevel_lines("MACTEXT A.TXT TEXT.MAC > TEXT.OUT < Y.TXT", "TEXT.RC"))
        cls.files = run_batch(PROGRAMS, batch, {
            "Y.TXT": b"x\r\ny\r\n",
            "N.TXT": b"n\r\n",
            "EMPTY.TXT": b"",
            "YES.MAC": OLD, "NO.MAC": OLD, "END.MAC": OLD, "TEXT.MAC": OLD,
            "A.TXT": b"<f1> = a\r\n",
        }, dos_settings=["umb=false"])

    def check(self, name, text, code):
        self.assertEqual(self.files[f"{name}.TXT"], text, name)
        self.assertEqual(exit_code(self.files, f"{name}.RC"), code, name)

    def test_y_from_standard_input_overwrites(self):
        # Other characters before it are passed over, as at the keyboard.
        self.check("YES", SAVED + b"The new row value was copied.\r\n", 0)
        self.assertEqual(self.files["YES.MAC"], EMPTY_TABLE)

    def test_n_and_the_end_of_input_keep_the_file(self):
        self.check("NO", b"", 0)
        self.assertEqual(self.files["NO.MAC"], OLD)
        self.check("END", b"", 0)
        self.assertEqual(self.files["END.MAC"], OLD)

    def test_no_question_for_a_new_file(self):
        self.check("NEW", SAVED, 0)
        self.assertEqual(self.files["NEW.MAC"], EMPTY_TABLE)

    def test_mactext_asks_the_same_way(self):
        self.assertEqual(self.files["TEXT.OUT"], b"Macros in the new file: 1\r\n")
        self.assertEqual(exit_code(self.files, "TEXT.RC"), 0)
        self.assertEqual(self.files["TEXT.MAC"][:8], b"(Z900000")


if __name__ == "__main__":
    unittest.main()
