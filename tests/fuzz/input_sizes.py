"""Each fuzz harness tries inputs as long as its format allows: libFuzzer's
own limit (4,096 bytes) would leave the far end of a format untried. Runs
each harness a few times from nothing, the length limit reached at once
(-len_control=0), and reads the limit it reports ("lim:").

    input_sizes.py HARNESS_DIR"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

HARNESS_DIR = sys.argv[1]
# The least each harness must reach.
LEAST = {
    "macro_file": 4161 + 2,     # a read of one byte past the longest file (4,160), and its length
    "macro_text": 32000,        # the longest text MACTEXT makes a file from
    "key_script": 3501,         # one byte past the longest script PILEUP takes
    "macpad_options": 127,      # a command tail that fills the PSP, carriage return included
    "pileup_options": 127,
    "decimal": 126,             # the same tail without its carriage return
    "key_ring": 4096,           # operations: no bound of their own
}


class InputSizes(unittest.TestCase):
    def test_every_harness_reaches_its_format_s_longest_input(self):
        for name, least in LEAST.items():
            # The inputs a run adds go to a folder of its own.
            with self.subTest(name), tempfile.TemporaryDirectory() as corpus:
                done = subprocess.run([os.path.join(HARNESS_DIR, f"fuzz_{name}"), "-runs=10", "-seed=1",
                                       "-len_control=0", corpus], capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr[-2000:])
                limits = [int(n) for n in re.findall(r"\blim: (\d+)", done.stderr)]
                self.assertTrue(limits, done.stderr[-2000:])
                self.assertGreaterEqual(max(limits), least)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
