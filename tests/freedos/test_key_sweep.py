"""The keys whose words differ between the BIOS's two read functions: the
grey cursor keys, keypad Enter and keypad /, F11 and F12, pressed while
KEYWAIT is busy and then read through INT 16h 00h and through 10h. With
PILEUP resident each function gives the words the BIOS alone gives on the
same machine (SeaBIOS in QEMU, rombios in Bochs)."""
import os
import unittest

from qemu_machine import host_file, FreeDosMachine, TOOLS_DIR, require_image, with_retries

DOS = os.environ["DOS_OUTPUT_DIR"]
SWEEP = ["up", "down", "left", "right", "home", "end", "pgup", "pgdn", "insert", "delete",
         "kp_enter", "kp_divide", "f11", "f12"]
# KEYWAIT's argument for each read function.
FUNCTIONS = {"00h": "", "10h": " E"}


def swept(install):
    """{function: [words]} of the sweep's keys read by each function."""
    files = {"KEYWAIT.COM": host_file(os.path.join(TOOLS_DIR, "KEYWAIT.COM"))}
    if install:
        files["PILEUP.EXE"] = host_file(os.path.join(DOS, "PILEUP.EXE"))
    reads = [f"KEYWAIT{argument} > F{name[:2]}.BIN" for name, argument in FUNCTIONS.items()]

    def once():
        with FreeDosMachine(files, [*install, *reads]) as machine:
            for _ in FUNCTIONS:
                machine.wait_marker("busy")
                for key in SWEEP:
                    machine.press(key)
                machine.press("scroll_lock")
            out = machine.wait_end()
        words = {name: out[f"F{name[:2]}.BIN"] for name in FUNCTIONS}
        return {name: [int.from_bytes(keys[i:i + 2], "little") for i in range(0, len(keys), 2)]
                for name, keys in words.items()}
    return with_retries(once)


class KeySweep(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bios = swept([])
        cls.pileup = swept(["PILEUP RUN > NUL"])
        for name in FUNCTIONS:
            print(f"INT 16h {name}, the BIOS alone: {' '.join(f'{w:04X}' for w in cls.bios[name])}")
            print(f"INT 16h {name}, with PILEUP:   {' '.join(f'{w:04X}' for w in cls.pileup[name])}")

    def test_the_bios_gives_a_word_for_each_key(self):
        self.assertEqual(len(self.bios["10h"]), len(SWEEP))

    def test_pileup_gives_the_bios_words_by_10h(self):
        self.assertEqual(self.pileup["10h"], self.bios["10h"])

    # The BIOS's 00h translates the 101-key keyboard's own words (the grey
    # cursor keys' E0h, keypad Enter and /), and PILEUP's does the same.
    def test_pileup_gives_the_bios_words_by_00h(self):
        self.assertEqual(self.pileup["00h"], self.bios["00h"])


if __name__ == "__main__":
    require_image()
    unittest.main()
