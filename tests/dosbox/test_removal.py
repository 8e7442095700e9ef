"""U in Debian's DOSBox, headless: both programs installed in either order
and removed in either order, with their exit codes; presence after each
step; the memory block chain (upper memory's too, where the copies went
by themselves), the interrupt vector table, the upper memory link state
and the allocation strategy are the same as before every install, also
when a program found the link and the strategy otherwise than DOS starts;
a fresh install after removal works, and PILEUP left alone still types a
key script's command."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from dos_batch import OFFERS_UPPER_MEMORY, run_batch, errorlevel_lines, exit_code  # noqa: E402

DOS_DIR = os.environ["DOS_OUTPUT_DIR"]
PROGRAMS = [os.path.join(DOS_DIR, "MACPAD.EXE"), os.path.join(DOS_DIR, "PILEUP.EXE"),
            *(os.path.join(os.environ["DOS_TOOLS_DIR"], tool) for tool in ("MCBS.COM", "MEMSTATE.COM"))]

PILEUP_REMOVED = b"PILEUP.EXE is removed from memory; the keys in its buffer are dropped.\r\n"
MACPAD_REMOVED = (b"MACPAD.EXE is removed from memory, and its macros with it.\r\n"
                  b"To keep them, save them first: MACPAD Sfilename U<ntr>\r\n")
REMOVED = {"PILEUP": PILEUP_REMOVED, "MACPAD": MACPAD_REMOVED}

# Each cycle: install both in one order, remove them in one order.
CYCLES = [("PILEUP", "MACPAD", "MACPAD", "PILEUP"),
          ("MACPAD", "PILEUP", "MACPAD", "PILEUP"),
          ("MACPAD", "PILEUP", "PILEUP", "MACPAD"),
          ("PILEUP", "MACPAD", "PILEUP", "MACPAD")]

SCRIPT = b"echo typed>TYPED.TXT<nt>exit<nt>"


def arena(chain):
    """The blocks of MCBS's output as DOS counts them: (segment, owner, size,
    name) with free neighbours taken as one and free blocks unnamed. DOS
    joins free neighbours only when it next allocates, and it walks upper
    memory then only while that is linked: a copy freed there can stay two
    free blocks, the first still named after it. A name ends at its first
    zero: FreeDOS writes a shorter name and its zero, and leaves the bytes
    behind it as memory held them."""
    blocks = []
    for at in range(0, len(chain), 18):
        segment = int.from_bytes(chain[at:at + 2], "little")
        owner = int.from_bytes(chain[at + 3:at + 5], "little")
        size = int.from_bytes(chain[at + 5:at + 7], "little")
        name = chain[at + 10:at + 18].split(b"\0")[0] if owner else b""
        if owner == 0 and blocks and blocks[-1][1] == 0 and blocks[-1][0] + blocks[-1][2] + 1 == segment:
            last = blocks.pop()
            blocks.append((last[0], 0, last[2] + 1 + size, b""))
        else:
            blocks.append((segment, owner, size, name))
    return blocks


def presence_lines(tag):
    # "PILEUP ?" ends with 0 while it is in memory and On, 2 without it;
    # "MACPAD DEL" with 0 while it is in memory, 1 without it.
    return (errorlevel_lines("PILEUP ? > NUL", f"{tag}P.RC")
            + errorlevel_lines("MACPAD DEL > NUL", f"{tag}M.RC"))


class Removal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        batch = ["MEMSTATE > STATE0.BIN", "MCBS > MEM0.TXT"]
        batch += errorlevel_lines("PILEUP U > PNONE.TXT", "PNONE.RC")
        batch += errorlevel_lines("MACPAD U > MNONE.TXT", "MNONE.RC")
        for n, (first, second, out_first, out_second) in enumerate(CYCLES):
            batch += [f"{first} RUN > NUL", f"{second} RUN > NUL"]
            batch += presence_lines(f"B{n}") + [f"MCBS > MEMIN{n}.TXT"]
            batch += errorlevel_lines(f"{out_first} U > U{n}A.TXT", f"U{n}A.RC")
            batch += presence_lines(f"H{n}")
            if out_second == "PILEUP" and n == 1:
                # PILEUP alone again, below where MACPAD was: it still types.
                batch += ["PILEUP FKEYS.TXT > NUL", "COMMAND"]
            batch += errorlevel_lines(f"{out_second} U > U{n}B.TXT", f"U{n}B.RC")
            batch += presence_lines(f"A{n}")
            batch += [f"MCBS > MEM{n + 1}.TXT", f"MEMSTATE > STATE{n + 1}.BIN"]
        cls.files = run_batch(PROGRAMS, batch, {"KEYS.TXT": SCRIPT})
        # Upper memory linked in and best fit, as a program may leave them.
        cls.set = run_batch(PROGRAMS, ["MEMSTATE S > SET0.BIN", "MCBS > SETMEM0.TXT", "PILEUP RUN > NUL",
                                       "MACPAD RUN > NUL", "MACPAD U > NUL", "PILEUP U > NUL",
                                       "MCBS > SETMEM1.TXT", "MEMSTATE > SET1.BIN"])

    def check(self, name, text, code):
        self.assertEqual(self.files[f"{name}.TXT"], text, name)
        self.assertEqual(exit_code(self.files, f"{name}.RC"), code, name)

    def presence(self, tag):
        return (exit_code(self.files, f"{tag}P.RC") == 0, exit_code(self.files, f"{tag}M.RC") == 0)

    def test_without_a_copy(self):
        self.check("PNONE", b"I cannot remove PILEUP.EXE when it is not in memory.\r\n", 1)
        self.check("MNONE", b"I cannot remove MACPAD.EXE when it is not in memory.\r\n", 1)

    def test_each_order_removes_both(self):
        for n, (_, _, out_first, out_second) in enumerate(CYCLES):
            with self.subTest(cycle=n):
                self.assertEqual(self.presence(f"B{n}"), (True, True))
                self.check(f"U{n}A", REMOVED[out_first], 0)
                self.assertEqual(self.presence(f"H{n}"), (out_first != "PILEUP", out_first != "MACPAD"))
                self.check(f"U{n}B", REMOVED[out_second], 0)
                self.assertEqual(self.presence(f"A{n}"), (False, False))

    def test_memory_as_before_every_install(self):
        before = arena(self.files["MEM0.TXT"])
        self.assertGreater(len(before), 3, "the chain holds a few blocks")
        for n in range(len(CYCLES)):
            self.assertEqual(arena(self.files[f"MEM{n + 1}.TXT"]), before, n)
            self.assertNotEqual(arena(self.files[f"MEMIN{n}.TXT"]), before, n)

    def test_vectors_link_and_strategy_as_before_every_install(self):
        before = self.files["STATE0.BIN"]
        self.assertEqual(len(before), 1024 + 3)
        for n in range(len(CYCLES)):
            # FreeCOM, run as a child shell in cycle 1, points INT 0 into its
            # own code and leaves it there when it ends.
            past = 4 if n >= 1 else 0
            self.assertEqual(self.files[f"STATE{n + 1}.BIN"][past:], before[past:], n)

    def test_link_and_strategy_put_back_as_found(self):
        found = self.set["SET0.BIN"]
        if OFFERS_UPPER_MEMORY:
            self.assertEqual((found[1024], int.from_bytes(found[1025:], "little")), (1, 1), "linked, best fit")
        self.assertEqual(self.set["SET1.BIN"], found)
        self.assertEqual(arena(self.set["SETMEM1.TXT"]), arena(self.set["SETMEM0.TXT"]))

    def test_pileup_left_alone_types_a_script(self):
        self.assertEqual(self.files.get("TYPED.TXT"), b"typed\r\n")


if __name__ == "__main__":
    unittest.main()
