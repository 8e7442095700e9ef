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
from dos_batch import OFFERS_UPPER_MEMORY, dos_tool, run_batch, errorlevel_lines, exit_code  # noqa: E402
from test_load_high import F5, MACRO, NUMON, READLINE, assemble, macro_file  # noqa: E402
from test_removal import arena  # noqa: E402

DOS_DIR = os.environ["DOS_OUTPUT_DIR"]
PROGRAMS = [os.path.join(DOS_DIR, "MACPAD.EXE"), os.path.join(DOS_DIR, "PILEUP.EXE")]

TOOLS = {name: dos_tool(name) for name in ("WHERE.COM", "MCBS.COM", "UMBFILL.COM")}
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


def check_low(test, files, where_file, blocks_file, high=False, names=("PILEUP", "MACPAD")):
    """Each copy of `names` low (or, `high`, in upper memory where LH put
    it), LOW_COPY_PARAGRAPHS above the PSP that owns the block it lies in,
    the block named after the program."""
    blocks = arena(files[blocks_file])
    for name, (segment, _, _) in where(files, where_file).items():
        if name not in names:
            continue
        with test.subTest(name):
            test.assertNotEqual(segment, 0)
            if high:
                test.assertGreater(segment, 0xA000)
            else:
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


def program_paragraphs(path):
    """What DOS allocates for the executable: its PSP, its load image and
    the paragraphs its header asks for (it asks for as many as it needs,
    minimum and maximum alike)."""
    with open(path, "rb") as f:
        header = f.read(28)
    last, pages, _, header_paragraphs, minimum, maximum = (int.from_bytes(header[i:i + 2], "little")
                                                           for i in range(2, 14, 2))
    assert minimum == maximum, path
    image = pages * 512 - (512 - last if last else 0) - header_paragraphs * 16
    return 16 + (image + 15) // 16 + minimum


# LH finds room for the program in upper memory, its environment block
# (FreeDOS's for these tests takes 9 paragraphs with its header) and a few
# paragraphs more, too few for the resident part in a block of its own.
ROOM_BESIDE = 40


class NoRoomForABlock(unittest.TestCase):
    """LH with upper memory filled up to just the room the program runs in:
    the copy stays where LH put it, in its own PSP's block up there, works,
    and U gives back the memory as it was."""
    @classmethod
    def setUpClass(cls):
        cls.files = {}
        for name, check in (("PILEUP", "PILEUP ?"), ("MACPAD", "MACPAD DEL")):
            paragraphs = program_paragraphs(os.path.join(DOS_DIR, f"{name}.EXE")) + 1 + ROOM_BESIDE
            batch = ([f"UMBFILL {paragraphs:04X} > FILL.TXT", "MCBS > BEFORE.TXT"]
                     + errorlevel_lines(f"LH {name} RUN > RUN.TXT", "RUN.RC")
                     + ["WHERE > WHERE.TXT", "MCBS > IN.TXT"]
                     + errorlevel_lines(f"{check} > NUL", "CHECK.RC")
                     + errorlevel_lines(f"{name} U > U.TXT", "U.RC")
                     + ["MCBS > AFTER.TXT"])
            cls.files[name] = run_batch(PROGRAMS, batch, TOOLS)

    def test_the_copy_stays_where_lh_put_it_and_u_gives_it_back(self):
        for name, files in self.files.items():
            with self.subTest(name):
                self.assertEqual(files["FILL.TXT"], b"")
                self.assertIn(f"{name}\xcdis\xcdin\xcdmemory.".encode("latin1"), files["RUN.TXT"])
                self.assertEqual(exit_code(files, "RUN.RC"), 0)
                copies = {n: w for n, w in where(files, "WHERE.TXT").items() if w[0]}
                self.assertEqual(list(copies), [name])
                check_low(self, files, "WHERE.TXT", "IN.TXT", high=OFFERS_UPPER_MEMORY, names=[name])
                self.assertEqual(exit_code(files, "CHECK.RC"), 0, "it answers")
                self.assertEqual(exit_code(files, "U.RC"), 0)
                self.assertEqual(arena(files["AFTER.TXT"]), arena(files["BEFORE.TXT"]))


if __name__ == "__main__":
    unittest.main()
