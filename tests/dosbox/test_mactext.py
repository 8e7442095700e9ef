"""MACTEXT in a real DOS emulator: a macro file that MACPAD saved is listed
into a file through redirection, made again from that text and listed once
more; an error and the help screen, with their exit codes."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from dos_batch import run_batch, errorlevel_lines, exit_code  # noqa: E402

DOS_DIR = os.environ["DOS_OUTPUT_DIR"]
PROGRAMS = [os.path.join(DOS_DIR, "MACPAD.EXE"), os.path.join(DOS_DIR, "MACTEXT.EXE")]


def word(w):
    return w.to_bytes(2, "little")


def macro_file(macros):
    """A file as MACPAD saves it: [(trigger, [keys])]."""
    head = b"(Z900000" + word(len(macros)) + bytes([0, 1]) + bytes(52)
    triggers = b"".join(word(t) for t, _ in macros) + bytes(2 * (128 - len(macros)))
    bodies = b"".join(b"".join(word(k) for k in keys) + bytes(30 - 2 * len(keys)) for _, keys in macros)
    return head + triggers + bodies


MACROS = [(0x3F00, [0x2064, 0x1769, 0x1372, 0x1C0D]), (0x1E00, [ord(c) for c in "Dear Sir,"] + [0x000D]),
          (0x4400, [])]
LISTING = (b"<f5> = <\"dir\"><enter>\r\n"
           b"<&a> = Dear<sp>Sir,<nt>\r\n"
           b"<f10> =\r\n")


class Mactext(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        batch = (["MACPAD LIN.MAC > NUL"]
                 + errorlevel_lines("MACPAD SSAVED.MAC > SAVE.TXT", "SAVE.RC")
                 + errorlevel_lines("MACTEXT SAVED.MAC > LIST.TXT", "LIST.RC")
                 + errorlevel_lines("MACTEXT LIST.TXT MADE.MAC > MADE.TXT", "MADE.RC")
                 + errorlevel_lines("MACTEXT MADE.MAC > AGAIN.TXT", "AGAIN.RC")
                 + errorlevel_lines("MACTEXT NONE.MAC > NONE.TXT", "NONE.RC")
                 + errorlevel_lines("MACTEXT WRONG.TXT WRONG.MAC > WRONG.OUT", "WRONG.RC")
                 + errorlevel_lines("MACTEXT > HELP.TXT", "HELP.RC")
                 # The end of the input would answer N: /Y asks nothing.
                 + errorlevel_lines("MACTEXT LIST.TXT MADE.MAC /Y > YES.TXT < EMPTY.TXT", "YES.RC"))
        cls.files = run_batch(PROGRAMS, batch, {
            "IN.MAC": macro_file(MACROS),
            "WRONG.TXT": b"<f1> = a\r\n<f2> = <F2>\r\n",
            "EMPTY.TXT": b"",
        })

    def test_listing_a_file_that_macpad_saved(self):
        self.assertEqual(exit_code(self.files, "SAVE.RC"), 0)
        self.assertEqual(self.files["SAVED.MAC"], macro_file(MACROS))
        self.assertEqual(self.files["LIST.TXT"], LISTING)
        self.assertEqual(exit_code(self.files, "LIST.RC"), 0)

    def test_making_it_again_gives_the_same_bytes_and_the_same_text(self):
        self.assertEqual(self.files["MADE.TXT"], b"Macros in the new file: 3\r\n")
        self.assertEqual(exit_code(self.files, "MADE.RC"), 0)
        self.assertEqual(self.files["MADE.MAC"], self.files["SAVED.MAC"])
        self.assertEqual(self.files["AGAIN.TXT"], LISTING)
        self.assertEqual(exit_code(self.files, "AGAIN.RC"), 0)

    # Errors go to the console (handle 2), which "> FILE" does not take:
    # the redirected files stay empty.
    def test_an_error_writes_nothing(self):
        self.assertEqual(self.files["WRONG.OUT"], b"")
        self.assertEqual(exit_code(self.files, "WRONG.RC"), 1)
        self.assertNotIn("WRONG.MAC", self.files)

    def test_a_missing_macro_file(self):
        self.assertEqual(self.files["NONE.TXT"], b"")
        self.assertEqual(exit_code(self.files, "NONE.RC"), 1)

    def test_slash_y_overwrites_without_asking(self):
        self.assertEqual(self.files["YES.TXT"], b"Macros in the new file: 3\r\n")
        self.assertEqual(exit_code(self.files, "YES.RC"), 0)

    def test_help_screen(self):
        lines = self.files["HELP.TXT"].split(b"\r\n")
        self.assertEqual(lines[-1], b"")
        self.assertEqual(len(lines), 20)
        self.assertTrue(all(len(line) == 74 for line in lines[:-1]), [len(line) for line in lines])
        self.assertTrue(lines[0].startswith(b"\xC9") and b"MACTEXT\xCDhelp\xCDlist" in lines[0])
        self.assertTrue(lines[18].startswith(b"\xC8v.\xCD1.0") and lines[18].endswith(b"\xBC"))
        self.assertEqual(exit_code(self.files, "HELP.RC"), 0)


if __name__ == "__main__":
    unittest.main()
