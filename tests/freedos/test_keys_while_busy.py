"""Keys typed on FreeDOS while a program is busy and not reading the
keyboard: the BIOS (SeaBIOS, or rombios in Bochs) keeps the first 15,
PILEUP (with and without A) keeps them all, in order. KEYWAIT is the busy
program; it reads the keys once the test's Scroll Lock shows that every key
has passed the keyboard interrupt."""
import os
import unittest

from qemu_machine import host_file, FreeDosMachine, TOOLS_DIR, require_image, with_retries

DOS = os.environ["DOS_OUTPUT_DIR"]
TYPED = "echo 0123456789abcdefghijklmnopqrstuvwxyz"


def keys_while_busy(install):
    files = {"PILEUP.EXE": host_file(os.path.join(DOS, "PILEUP.EXE")),
             "KEYWAIT.COM": host_file(os.path.join(TOOLS_DIR, "KEYWAIT.COM"))}

    def once():
        with FreeDosMachine(files, [*install, "KEYWAIT > KEYS.BIN"]) as machine:
            machine.wait_marker("busy")
            machine.type(TYPED)
            machine.press("scroll_lock")
            keys = machine.wait_end()["KEYS.BIN"]
        return [int.from_bytes(keys[i:i + 2], "little") for i in range(0, len(keys), 2)]
    return with_retries(once)


class KeysWhileBusy(unittest.TestCase):
    CASES = [
        ("the BIOS alone", [], TYPED[:15]),
        ("PILEUP RUN", ["PILEUP RUN > NUL"], TYPED),
        ("PILEUP A", ["PILEUP A > NUL"], TYPED),
    ]

    def test_keys_arrive(self):
        for name, install, expected in self.CASES:
            with self.subTest(name):
                keys = keys_while_busy(install)
                print(f"{name}: {len(keys)} of {len(TYPED)} keys arrived")
                self.assertEqual("".join(chr(k & 0xFF) for k in keys), expected)
                self.assertTrue(all(k >> 8 for k in keys), "every key carries its scan code")


if __name__ == "__main__":
    require_image()
    unittest.main()
