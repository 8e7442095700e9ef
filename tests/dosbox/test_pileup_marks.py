"""PILEUP in Debian's DOSBox, headless: key scripts with marks ("<ky>") at
the start, in the middle, at the end and alone, handed to the resident copy
and read by PEEKREAD.COM, which peeks and then reads what the peek showed
until a peek finds nothing, and writes down both words of every turn."""
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from dos_batch import run_batch  # noqa: E402

PROGRAMS = [os.path.join(os.environ["DOS_OUTPUT_DIR"], "PILEUP.EXE"),
            os.path.join(os.environ["DOS_TOOLS_DIR"], "PEEKREAD.COM")]

CASES = [
    (b"<ky>abcdefghi", b"abcdefghi"),
    (b"abcd<ky>efghi", b"abcdefghi"),
    (b"abc<ky><ky><ky>defghi", b"abcdefghi"),
    (b"abcdefghi<ky>", b"abcdefghi"),
    (b"a<ky>b<ky>c<ky>", b"abc"),
    (b"<ky><ky><ky>", b""),
]


class Marks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # One session: each script is handed to the resident copy and read
        # by the standard and the enhanced peek and read in turn.
        batch = ["PILEUP RUN > NUL"]
        scripts = {}
        for n, (script, _) in enumerate(CASES):
            scripts[f"KEYS{n}.TXT"] = script
            for mode in ("", "E"):
                batch += [f"PILEUP FKEYS{n}.TXT > NUL", f"PEEKREAD {mode}", f"REN READ.BIN R{n}{mode}.BIN"]
        cls.files = run_batch(PROGRAMS, batch, scripts)

    def test_every_read_gives_the_key_its_peek_showed_and_no_mark(self):
        for n, (script, keys) in enumerate(CASES):
            for mode in ("", "E"):
                with self.subTest(script=script, enhanced=bool(mode)):
                    record = self.files.get(f"R{n}{mode}.BIN")
                    self.assertIsNotNone(record, "PEEKREAD did not end")
                    words = list(struct.unpack(f"<{len(record) // 2}H", record))
                    # A key script gives plain characters with scan byte 0.
                    self.assertEqual(words, [k for k in keys for _ in (0, 1)])


if __name__ == "__main__":
    unittest.main()
