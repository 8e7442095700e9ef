"""MACPAD's command line and macro files on a real DOS (DOSBox or FreeDOS):
a resident copy installed by RUN, then later runs that change it, save and
load."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from dos_batch import run_batch, errorlevel_lines, exit_code, OFFERS_UPPER_MEMORY, BACKEND  # noqa: E402

DOS_DIR = os.environ["DOS_OUTPUT_DIR"]
PROGRAMS = [os.path.join(DOS_DIR, "MACPAD.EXE")]

SAVED = b"The macros in memory resident MACPAD.EXE are saved.\r\n"
LOADED = b"The macros in file were load to memory.\r\n"
DELETED = b"The macros in memory resident MACPAD.EXE are deleted.\r\n"
ALREADY = b"You don't have to do it, MACPAD.EXE is already in memory\r\n"
UNKNOWN = b"Unknown parameter on the command line\r\n"


def macro_file(count, size=None):
    head = b"(Z900000" + bytes([count, 0, 0, 1]) + bytes(52)
    triggers = b"".join((0x3B00 + i).to_bytes(2, "little") for i in range(count)) + bytes(2 * (128 - count))
    bodies = b"".join((0x1E61 + i).to_bytes(2, "little") + bytes(28) for i in range(count))
    data = head + triggers + bodies
    return data if size is None else (data + bytes(size))[:size]


class WithoutAResidentCopy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        batch = (errorlevel_lines("MACPAD DEL > DEL.TXT", "DEL.RC")
                 + errorlevel_lines("MACPAD SA.MAC > SAVE.TXT", "SAVE.RC")
                 + errorlevel_lines("MACPAD LSHORT.MAC > SHORT.TXT", "SHORT.RC")
                 + errorlevel_lines("MACPAD LNONE.MAC > NONE.TXT", "NONE.RC")
                 + errorlevel_lines("MACPAD M1500 > M.TXT", "M.RC"))
        cls.files = run_batch(PROGRAMS, batch, {"SHORT.MAC": macro_file(0, 299)})

    def test_errors_end_with_code_1(self):
        for name, text in [
            ("DEL", b"I cannot delete macros when it is not in memory.\r\n"),
            ("SAVE", b"I cannot save macros to file when MACPAD.EXE is not in memory\r\n"),
            ("SHORT", b"This file is less than 300 bytes long.\r\n"),
            ("NONE", b"No such file found.\r\n"),
            ("M", b"You cannot specify both an alt numeric keypad value\r\n"
                  b"and a shift/control/alt key combination value.\r\n"),
        ]:
            self.assertEqual(self.files[name + ".TXT"], text, name)
            self.assertEqual(exit_code(self.files, name + ".RC"), 1, name)


class WithAResidentCopy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        batch = (errorlevel_lines("MACPAD LIN.MAC -2 > RUN.TXT", "RUN.RC")
                 + errorlevel_lines("MACPAD RUN > AGAIN.TXT", "AGAIN.RC")
                 + errorlevel_lines("MACPAD KC M49000 -3 > SET.TXT", "SET.RC")
                 + errorlevel_lines("MACPAD ? > STATUS.TXT", "STATUS.RC")
                 + errorlevel_lines("MACPAD SOUT.MAC > SAVE.TXT", "SAVE.RC")
                 + errorlevel_lines("MACPAD DELETE > DELETE.TXT", "DELETE.RC")
                 + errorlevel_lines("MACPAD SEMPTY.MAC LOUT.MAC X > LOAD.TXT", "LOAD.RC")
                 + errorlevel_lines("MACPAD LOUT.MAC > RELOAD.TXT", "RELOAD.RC")
                 + errorlevel_lines("MACPAD SBACK.MAC > BACK.TXT", "BACK.RC")
                 + errorlevel_lines("MACPAD LC:\\NODIR\\X.MAC > NOPATH.TXT", "NOPATH.RC"))
        cls.original = macro_file(3)
        cls.files = run_batch(PROGRAMS, batch, {"IN.MAC": cls.original})

    def test_first_run_loads_and_installs(self):
        self.assertTrue(self.files["RUN.TXT"].startswith(LOADED))
        self.assertEqual(exit_code(self.files, "RUN.RC"), 0)
        self.assertEqual(self.files["AGAIN.TXT"], ALREADY)
        self.assertEqual(exit_code(self.files, "AGAIN.RC"), 1)

    def test_settings_are_copied_in_their_order(self):
        self.assertEqual(self.files["SET.TXT"], b"The new hot key was copied.\r\n"
                         b"The new row value was copied.\r\n"
                         b"The new activation key was copied.\r\n")
        self.assertEqual(exit_code(self.files, "SET.RC"), 0)

    def test_status_report_tells_the_settings_in_force(self):
        where = b"upper" if OFFERS_UPPER_MEMORY else b"conventional"
        self.assertEqual(self.files["STATUS.TXT"],
                         b"This is IN memory, in " + where + b" memory.\r\n"
                         b"Hot key: Alt-N.  Macros play while CAPS LoCK is ON.\r\n"
                         b"3 of 128 macros defined.  The menu pops up on row 3.\r\n"
                         b"PILEUP.EXE is not in memory: the macros go into the BIOS buffer.\r\n")
        self.assertEqual(exit_code(self.files, "STATUS.RC"), 0)

    def test_save_delete_and_load_back(self):
        self.assertEqual(self.files["SAVE.TXT"], SAVED)
        self.assertEqual(self.files["OUT.MAC"], self.original)
        self.assertEqual(self.files["DELETE.TXT"], DELETED + UNKNOWN)
        self.assertEqual(exit_code(self.files, "DELETE.RC"), 1)
        # The save after the deletion wrote an empty table; the load that an
        # error follows did not reach the resident copy.
        self.assertEqual(self.files["EMPTY.MAC"], macro_file(0))
        self.assertEqual(self.files["LOAD.TXT"], SAVED + LOADED + UNKNOWN)
        self.assertEqual(self.files["RELOAD.TXT"], LOADED)
        self.assertEqual(exit_code(self.files, "RELOAD.RC"), 0)
        self.assertEqual(self.files["BACK.MAC"], self.original)

    def test_missing_path(self):
        self.assertEqual(self.files["NOPATH.TXT"], b"No such path found.\r\n")
        self.assertEqual(exit_code(self.files, "NOPATH.RC"), 1)


@unittest.skipUnless(BACKEND == "dosbox", "DOSBox's drive Z: is read-only; the FreeDOS floppy has no such drive")
class SavingToAReadOnlyDrive(unittest.TestCase):
    def test_the_message_names_the_drive_read_only(self):
        files = run_batch(PROGRAMS, ["MACPAD RUN > NUL"] + errorlevel_lines("MACPAD SZ:\\A.MAC > Z.TXT", "Z.RC"),
                          dos_settings=["umb=false"])
        self.assertEqual(files["Z.TXT"], b"This file cannot be written: the disk is read-only.\r\n")
        self.assertEqual(exit_code(files, "Z.RC"), 1)


if __name__ == "__main__":
    unittest.main()
