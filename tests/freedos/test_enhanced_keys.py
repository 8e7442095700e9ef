"""The keys of the 101-key keyboard that the 84-key one lacks, pressed
through QMP on SeaBIOS and read by a program with INT 16h function 00h and
with 10h (READKEYS): with PILEUP On the program gets the very words that
SeaBIOS gives it alone. SeaBIOS hands F11 and F12 to function 00h too,
where DOSBox's BIOS drops them: PILEUP follows the BIOS it runs on. The
keys are those of tests/data/enhanced_keys.json."""
import json
import os
import unittest

from qemu_machine import host_file, FreeDosMachine, TOOLS_DIR, require_image, with_retries

DOS = os.environ["DOS_OUTPUT_DIR"]
with open(os.path.join(os.path.dirname(__file__), "..", "data", "enhanced_keys.json")) as f:
    KEYS = json.load(f)["keys"]


def words_read(install, function):
    files = {"PILEUP.EXE": host_file(os.path.join(DOS, "PILEUP.EXE")),
             "READKEYS.COM": host_file(os.path.join(TOOLS_DIR, "READKEYS.COM"))}

    def once():
        with FreeDosMachine(files, [*install, f"READKEYS {function}"]) as machine:
            machine.wait_marker("reading")
            for key in KEYS:
                machine.press(*(["shift", key["qcode"]] if key.get("shift") else [key["qcode"]]))
            machine.press("z")
            data = machine.wait_end()["KEYS.BIN"]
        return [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]
    return with_retries(once)


class EnhancedKeys(unittest.TestCase):
    def test_the_same_words_with_pileup_as_without(self):
        for function in ("0", "10"):
            with self.subTest(function=function):
                bios = words_read([], function)
                pileup = words_read(["PILEUP RUN > NUL"], function)
                print(f"function {function}h, SeaBIOS alone: {' '.join(f'{w:04x}' for w in bios)}")
                print(f"function {function}h, PILEUP:        {' '.join(f'{w:04x}' for w in pileup)}")
                self.assertEqual(bios[-1], 0x2C7A, "the run ends with z")
                self.assertGreater(len(bios), 10, "the keys arrived")
                self.assertEqual(pileup, bios)


if __name__ == "__main__":
    require_image()
    unittest.main()
