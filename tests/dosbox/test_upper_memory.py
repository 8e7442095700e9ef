"""Both programs go into upper memory by themselves, without LH, where DOS
offers it (Debian's DOSBox as it comes, FreeDOS with JemmEx): each copy in
a block of its own above A000h, owned by itself and named after it, and
everything works from there, U included. With C, or without upper memory
(umb=false in DOSBox's [dos] section, FreeDOS without JemmEx), they stay
low, each copy moved down over its PSP's second half, 6 paragraphs above
the PSP, in the PSP's own block."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from dos_batch import OFFERS_UPPER_MEMORY, run_batch, errorlevel_lines, exit_code  # noqa: E402
from test_load_high import F5, MACRO, NUMON, READLINE, assemble, macro_file  # noqa: E402
from test_removal import arena  # noqa: E402

DOS_DIR = os.environ["DOS_OUTPUT_DIR"]
PROGRAMS = [os.path.join(DOS_DIR, "MACPAD.EXE"), os.path.join(DOS_DIR, "PILEUP.EXE")]

TOOLS = {name: open(os.path.join(os.environ["DOS_TOOLS_DIR"], name), "rb").read() for name in ("WHERE.COM", "MCBS.COM")}
TOOLS |= {"READLINE.COM": assemble(READLINE), "NUMON.COM": assemble(NUMON),
         "MAC.FIL": macro_file(F5, MACRO), "KEYS.TXT": b"<f5>\r\n\r\n\r\n"}


def where(files, name):
    """{program: (segment, owner, block name)} from WHERE's output."""
    found = {}
    for line in files[name].split(b"\r\n"):
        if not line:
            continue
        words = line.split(b" ", 3)
        segment = int(words[1], 16)
        found[words[0].decode()] = ((segment, int(words[2], 16), words[3].split(b"\0")[0].decode("latin1"))
                                    if segment else (0, None, None))
    return found


LOW_COPY_PARAGRAPHS = 6


def check_low(test, files, where_file, blocks_file):
    """Each copy low, LOW_COPY_PARAGRAPHS above the PSP that owns the block
    it lies in, the block named after the program."""
    blocks = arena(files[blocks_file])
    for name, (segment, _, _) in where(files, where_file).items():
        with test.subTest(name):
            test.assertNotEqual(segment, 0)
            test.assertLess(segment, 0xA000)
            psp = segment - LOW_COPY_PARAGRAPHS
            mine = [b for b in blocks if b[0] + 1 == psp]
            test.assertEqual(len(mine), 1, f"a block at the PSP {psp:04X}")
            test.assertEqual(mine[0][1], psp, "the PSP owns it")
            test.assertEqual(mine[0][3].split(b"\0")[0].decode("latin1"), name)


class UpperMemory(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        batch = (errorlevel_lines("PILEUP RUN > PRUN.TXT", "PRUN.RC")
                 + errorlevel_lines("MACPAD LMAC.FIL > MRUN.TXT", "MRUN.RC")
                 + ["WHERE > HIGH.TXT", "NUMON"]
                 + errorlevel_lines("PILEUP FKEYS.TXT > HAND.TXT", "HAND.RC")
                 + ["READLINE > LINE.TXT"]
                 + errorlevel_lines("PILEUP ? > STATUS.TXT", "STATUS.RC")
                 + errorlevel_lines("MACPAD SOUT.MAC > SAVE.TXT", "SAVE.RC")
                 + errorlevel_lines("MACPAD U > MU.TXT", "MU.RC")
                 + errorlevel_lines("PILEUP U > PU.TXT", "PU.RC")
                 + ["WHERE > GONE.TXT"]
                 + errorlevel_lines("PILEUP C > PLOW.TXT", "PLOW.RC")
                 + errorlevel_lines("MACPAD C > MLOW.TXT", "MLOW.RC")
                 + ["WHERE > LOW.TXT", "MCBS > LOWMCB.TXT"])
        cls.files = run_batch(PROGRAMS, batch, TOOLS)
        cls.off = run_batch(PROGRAMS, ["PILEUP RUN > NUL", "MACPAD RUN > NUL", "WHERE > OFF.TXT", "MCBS > OFFMCB.TXT"], TOOLS,
                            dos_settings=["umb=false"])

    def test_the_copies_go_high_by_themselves_where_there_is_upper_memory(self):
        for name, (segment, owner, block_name) in where(self.files, "HIGH.TXT").items():
            with self.subTest(name):
                if OFFERS_UPPER_MEMORY:
                    self.assertGreater(segment, 0xA000)
                    self.assertEqual(owner, segment, "the block is its own owner")
                    self.assertEqual(block_name, name)
                else:
                    self.assertLess(segment, 0xA000)
        self.assertIn(b"PILEUP\xcdis\xcdin\xcdmemory.", self.files["PRUN.TXT"])
        self.assertTrue(self.files["MRUN.TXT"].startswith(b"The macros in file were load to memory.\r\n"))
        self.assertEqual(exit_code(self.files, "PRUN.RC"), 0)
        self.assertEqual(exit_code(self.files, "MRUN.RC"), 0)

    def test_everything_works_from_there(self):
        self.assertEqual(self.files["HAND.TXT"], b"Macro running.\r\n")
        self.assertEqual(self.files["LINE.TXT"], MACRO[:-1].encode("ascii"), "a macro played through the ring")
        self.assertEqual(self.files["STATUS.TXT"], b"This is IN memory.\r\nThis is active, 511 chrs but no beeping.\r\n")
        self.assertEqual(self.files["SAVE.TXT"], b"The macros in memory resident MACPAD.EXE are saved.\r\n")
        self.assertEqual(self.files["OUT.MAC"], macro_file(F5, MACRO))
        for rc in ("HAND.RC", "STATUS.RC", "SAVE.RC", "MU.RC", "PU.RC"):
            self.assertEqual(exit_code(self.files, rc), 0, rc)
        self.assertTrue(self.files["MU.TXT"].startswith(b"MACPAD.EXE is removed from memory"))
        self.assertTrue(self.files["PU.TXT"].startswith(b"PILEUP.EXE is removed from memory"))
        self.assertEqual({name: found[0] for name, found in where(self.files, "GONE.TXT").items()},
                         {"PILEUP": 0, "MACPAD": 0})

    def test_c_keeps_them_low(self):
        check_low(self, self.files, "LOW.TXT", "LOWMCB.TXT")
        self.assertIn(b"PILEUP\xcdis\xcdin\xcdmemory.", self.files["PLOW.TXT"])
        self.assertEqual(exit_code(self.files, "PLOW.RC"), 0)
        self.assertEqual(exit_code(self.files, "MLOW.RC"), 0)

    def test_without_upper_memory_they_stay_low(self):
        check_low(self, self.off, "OFF.TXT", "OFFMCB.TXT")


if __name__ == "__main__":
    unittest.main()
