"""Both programs loaded high with LH: in Debian's DOSBox (upper memory is on
in its default configuration) and on FreeDOS with JemmEx their copies lie
above A000h, on FreeDOS without a memory manager below it; the presence
calls, a macro played through PILEUP's ring, the status report and the
exit codes work either way."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from dos_batch import OFFERS_UPPER_MEMORY, dos_tool, run_batch, errorlevel_lines, exit_code  # noqa: E402

DOS_DIR = os.environ["DOS_OUTPUT_DIR"]
PROGRAMS = [os.path.join(DOS_DIR, "MACPAD.EXE"), os.path.join(DOS_DIR, "PILEUP.EXE")]

# READLINE.COM: reads keys through INT 16h function 00h up to a carriage
# return and writes their characters.
READLINE = """
        org 100h
.next:  xor ah, ah
        int 16h
        cmp al, 13
        je .done
        mov dl, al
        mov ah, 02h
        int 21h
        jmp .next
.done:  mov ax, 4C00h
        int 21h
"""

# NUMON.COM: Num Lock on, Scroll Lock and Caps Lock off, in the BIOS shift
# flags, so that MACPAD plays its macros.
NUMON = """
        org 100h
        mov ax, 40h
        mov ds, ax
        or byte [17h], 20h
        and byte [17h], 0AFh
        int 20h
"""

F5 = 0x3F00
MACRO = "echo ok>A.TXT\r"


def assemble(source):
    with tempfile.TemporaryDirectory(prefix="probe-") as folder:
        asm, com = os.path.join(folder, "p.asm"), os.path.join(folder, "p.com")
        with open(asm, "w") as f:
            f.write(source)
        subprocess.run([shutil.which("nasm"), "-f", "bin", "-o", com, asm], check=True)
        with open(com, "rb") as f:
            return f.read()


def macro_file(trigger, keys):
    """A macro file with one macro: the trigger and its keys (characters)."""
    head = b"(Z900000" + struct.pack("<H", 1) + b"\x00\x01" + bytes(52)
    triggers = struct.pack("<128H", trigger, *([0] * 127))
    body = struct.pack("<15H", *[ord(c) for c in keys], *([0] * (15 - len(keys))))
    return head + triggers + body


class LoadHigh(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        batch = (errorlevel_lines("LH PILEUP RUN > PRUN.TXT", "PRUN.RC")
                 + errorlevel_lines("LH MACPAD LMAC.FIL > MRUN.TXT", "MRUN.RC")
                 + ["WHERE > SEG.TXT", "NUMON"]
                 + errorlevel_lines("PILEUP FKEYS.TXT > HAND.TXT", "HAND.RC")
                 + ["READLINE > LINE.TXT"]
                 + errorlevel_lines("PILEUP ? > STATUS.TXT", "STATUS.RC")
                 + errorlevel_lines("PILEUP OFF > OFF.TXT", "OFF.RC")
                 + errorlevel_lines("PILEUP ? > STATUS2.TXT", "STATUS2.RC")
                 + errorlevel_lines("PILEUP ON > ON.TXT", "ON.RC")
                 + errorlevel_lines("MACPAD M49000 > HOT.TXT", "HOT.RC")
                 + errorlevel_lines("MACPAD RUN > MAGAIN.TXT", "MAGAIN.RC")
                 + errorlevel_lines("LH PILEUP RUN > PAGAIN.TXT", "PAGAIN.RC"))
        cls.files = run_batch(PROGRAMS, batch, {
            "WHERE.COM": dos_tool("WHERE.COM"), "READLINE.COM": assemble(READLINE), "NUMON.COM": assemble(NUMON),
            "MAC.FIL": macro_file(F5, MACRO),
            "KEYS.TXT": b"<f5>\r\n\r\n\r\n",  # a key script has at least 10 bytes
        })

    def check(self, name, text, code):
        self.assertEqual(self.files[f"{name}.TXT"], text, name)
        self.assertEqual(exit_code(self.files, f"{name}.RC"), code, name)

    def test_both_copies_lie_in_upper_memory_where_there_is_any(self):
        lines = self.files["SEG.TXT"].decode("latin1").split("\r\n")
        found = {line.split()[0]: line.split()[1:3] for line in lines if line}  # WHERE: name, segment, owner, ...
        segments = {name: words[0] for name, words in found.items()}
        for name in ("PILEUP", "MACPAD"):
            if OFFERS_UPPER_MEMORY:  # with room there: in a block of its own, as without LH
                self.assertGreater(int(segments[name], 16), 0xA000, lines)
                self.assertEqual(found[name][1], segments[name], "the block is its own owner")
            else:  # LH loads low, and everything else works as high
                self.assertLess(int(segments[name], 16), 0xA000, lines)

    def test_installing_high_prints_the_banners(self):
        self.assertIn(b"PILEUP\xcdis\xcdin\xcdmemory.", self.files["PRUN.TXT"])
        self.assertIn(b"MACPAD\xcdis\xcdin\xcdmemory.", self.files["MRUN.TXT"])
        self.assertTrue(self.files["MRUN.TXT"].startswith(b"The macros in file were load to memory.\r\n"))

    def test_a_macro_plays_through_the_ring(self):
        self.check("HAND", b"Macro running.\r\n", 0)
        self.assertEqual(self.files["LINE.TXT"], MACRO[:-1].encode("ascii"))

    def test_status_switching_and_exit_codes(self):
        self.check("STATUS", b"This is IN memory.\r\nThis is active, 511 chrs but no beeping.\r\n", 0)
        self.check("OFF", b"PILEUP.EXE is now turned OFF\r\n", 0)
        self.check("STATUS2", b"This is IN memory.\r\nThis is NOT active.\r\n", 1)
        self.check("ON", b"PILEUP.EXE is now turned ON.  Working.\r\n", 0)
        self.check("HOT", b"The new hot key was copied.\r\n", 0)
        self.check("MAGAIN", b"You don't have to do it, MACPAD.EXE is already in memory\r\n", 1)
        self.check("PAGAIN", b"You don't have to do it, PILEUP.EXE is already in memory\r\n", 1)


if __name__ == "__main__":
    unittest.main()
