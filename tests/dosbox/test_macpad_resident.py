"""MACPAD going resident in DOSBox or FreeDOS: the banner and exit code 0,
a second RUN refused with exit code 1, and both programs of the series
resident together (PILEUP first)."""
import os
import unittest

from dos_batch import errorlevel_lines, exit_code, run_batch

DOS = os.environ["DOS_OUTPUT_DIR"]
MACPAD = os.path.join(DOS, "MACPAD.EXE")
PILEUP = os.path.join(DOS, "PILEUP.EXE")


class GoingResident(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        batch = (errorlevel_lines("PILEUP RUN > P.TXT", "P.RC")
                 + errorlevel_lines("MACPAD RUN > FIRST.TXT", "FIRST.RC")
                 + errorlevel_lines("MACPAD RUN > SECOND.TXT", "SECOND.RC"))
        cls.files = run_batch([MACPAD, PILEUP], batch)

    def test_first_run_prints_the_banner_and_stays(self):
        rows = self.files["FIRST.TXT"].split(b"\r\n")
        self.assertEqual(len(rows), 13, "11 rows, an empty line and the end")
        self.assertTrue(all(len(r) == 62 for r in rows[:11]))
        self.assertIn(b"MACPAD\xcdis\xcdin\xcdmemory.", rows[0])
        self.assertEqual(rows[11:], [b"", b""])
        self.assertEqual(exit_code(self.files, "FIRST.RC"), 0)
        self.assertEqual(exit_code(self.files, "P.RC"), 0)

    def test_second_run_is_refused(self):
        self.assertEqual(self.files["SECOND.TXT"],
                         b"You don't have to do it, MACPAD.EXE is already in memory\r\n")
        self.assertEqual(exit_code(self.files, "SECOND.RC"), 1)


if __name__ == "__main__":
    unittest.main()
