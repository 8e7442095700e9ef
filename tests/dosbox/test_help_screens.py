"""The help screens and exit codes of both programs on a real DOS (DOSBox or FreeDOS)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from dos_batch import run_batch, errorlevel_lines, exit_code  # noqa: E402

DOS_DIR = os.environ["DOS_OUTPUT_DIR"]
PROGRAMS = [os.path.join(DOS_DIR, "MACPAD.EXE"), os.path.join(DOS_DIR, "PILEUP.EXE")]

PILEUP_LINES = [
    "  This is a simple keyboard buffer program designed to change the 15 chr",
    "keyboard buffer into a 511 chrs buffer.  This is designed to work with  ",
    "any other program in this series dated Aug. 1990 and later.             ",
    "PILEUP RUN<ntr>   to run this.  If it does not run correctly, try       ",
    "PILEUP A<ntr>     to run with absolute location of the key interrupt.   ",
    "PILEUP C<ntr>     to run this in conventional memory, not upper memory. ",
    "PILEUP ?<ntr>     for status report.                                    ",
    "PILEUP OFF<ntr>   to turn this OFF (for softwares with macro features). ",
    "PILEUP ON<ntr>    to turn this back ON.                                 ",
    "PILEUP FD:\\SUBDIR\\filenam<ntr>  Fills the 511 chrs buffer with the text ",
    "       in \"filenam\".  If \"filenam\" has the text as typed here, then it  ",
    "wp<nt>        will run WordPerfect \"wp\", type \"hello<ntr>\", moves the   ",
    "hello         cursor up \"<up>\", then right \"<rt>\" and write the letter  ",
    "<up><rt>i       \"i\" so that the screen displays \"hillo\".  The PILEUP.EXE",
    "              command file can be loaded when you shell out with ^F1.   ",
    "              (set cursor speed to normal)                              ",
    "To prematurely abort keys typed, press down on Ctrl and Left Shift keys.",
]
MACPAD_LINES = [
    "  Bothered by having to type many keys to do anything with WordPerfect",
    "and other softwares?  When NUM LoCK is ON, up to 15 keys are sent to the",
    "software when you type any key or key combo.",
    "MACPAD RUN<ntr> to run with defaults.",
    "MACPAD M49000<ntr> to run with altN as hot key (default altM) for menu.",
    "MACPAD M<ntr>      to tell you what value you need for another hot key.",
    "MACPAD KS<ntr>, KC<ntr> for SCROLL LoCK, CAPS LoCK instead of NUM LoCK.",
    "MACPAD Sfilename<ntr> saves macros to a file, Lfilename<ntr> loads them.",
    "MACPAD DEL<ntr>    to delete macros in memory (you must type all 3 chrs)",
    "MACPAD -5<ntr>     pop up menu on row 5 (default row 1).",
    "MACPAD ?<ntr>      for status report.",
    "  In the menu, type ^@ combo to abort (not <esc>) or anything else to",
    "learn a macro up to 15 keys long, ended by ^@ or the hot key.  If you",
    "type keys which were already learned, Overwrite, Keep or Delete them.",
    "  With WP, set cursor speed to NORMAL.  Does not work with old Xywrite3.",
    "  Do not type keys while a macro is playing back!!!",
    "MACPAD U<ntr>      to remove it from memory (S first keeps the macros).",
    "MACPAD C<ntr>      to run it in conventional memory, not upper memory.",
]
LINE_19 = "PILEUP U<ntr>     to remove this from memory (keys waiting are lost).   "
LINE_20 = "                      Please read the accompanying document for detail. "


class HelpScreens(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        batch = (errorlevel_lines("PILEUP > PHELP.TXT", "P.RC")
                 + errorlevel_lines("MACPAD > MHELP.TXT", "M.RC")
                 + errorlevel_lines("PILEUP XYZ > PBAD.TXT", "PBAD.RC")
                 + errorlevel_lines("MACPAD X > MBAD.TXT", "MBAD.RC")
                 + errorlevel_lines("MACPAD ? > MSTAT.TXT", "MSTAT.RC"))
        cls.files = run_batch(PROGRAMS, batch)

    def test_pileup_help_byte_for_byte(self):
        lines = self.files["PHELP.TXT"].split(b"\r\n")
        self.assertEqual(len(lines), 21)
        self.assertTrue(all(len(line) == 74 for line in lines), [len(line) for line in lines])
        top = b"\xC9" + b"\xCD" * 28 + b"PILEUP\xCDhelp\xCDlist" + b"\xCD" * 28 + b"\xBB"
        self.assertEqual(lines[0], top)
        for number, text in enumerate(PILEUP_LINES, start=2):
            self.assertEqual(lines[number - 1], b"\xBA" + text.encode("ascii") + b"\xBA", number)
        self.assertEqual(lines[19], b"\xBA" + LINE_20.encode("ascii") + b"\xBA")
        self.assertEqual(lines[18], b"\xBA" + LINE_19.encode("ascii") + b"\xBA")
        self.assertTrue(lines[20].startswith(b"\xC8v.\xCD1.0"))
        self.assertTrue(lines[20].endswith(b"\xBC"))
        self.assertEqual(exit_code(self.files, "P.RC"), 0)

    def test_macpad_help_is_complete_in_the_file(self):
        # Through DOS, as PILEUP's, with a line break after the last row.
        text = self.files["MHELP.TXT"]
        self.assertTrue(text.endswith(b"\xBC\r\n"))
        lines = text[:-2].split(b"\r\n")
        self.assertEqual(len(lines), 21)
        self.assertTrue(all(len(line) == 74 for line in lines), [len(line) for line in lines])
        top = b"\xC9" + b"\xCD" * 28 + b"MACPAD\xCDhelp\xCDlist" + b"\xCD" * 28 + b"\xBB"
        self.assertEqual(lines[0], top)
        for number, line in enumerate(MACPAD_LINES, start=2):
            self.assertEqual(lines[number - 1], b"\xBA" + line.encode("ascii").ljust(72) + b"\xBA", number)
        self.assertEqual(lines[19], b"\xBA" + LINE_20.encode("ascii") + b"\xBA")
        self.assertTrue(lines[20].startswith(b"\xC8v.\xCD1.0"))
        self.assertEqual(exit_code(self.files, "M.RC"), 0)

    def test_macpad_status_without_a_copy(self):
        self.assertEqual(self.files["MSTAT.TXT"], b"This is NOT in memory.\r\n")
        self.assertEqual(exit_code(self.files, "MSTAT.RC"), 2)

    def test_unknown_parameters_end_with_exit_code_1(self):
        self.assertEqual(self.files["PBAD.TXT"], b"Unknown parameter on the command line\r\n")
        self.assertEqual(exit_code(self.files, "PBAD.RC"), 1)
        self.assertEqual(self.files["MBAD.TXT"], b"Unknown parameter on the command line\r\n")
        self.assertEqual(exit_code(self.files, "MBAD.RC"), 1)


if __name__ == "__main__":
    unittest.main()
