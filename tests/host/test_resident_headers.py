"""The build's check of each program's resident header (head.asm) against
the record in common/resident_header.h: each head assembles with the
offsets C++ gives, and fails to assemble, naming the field's line, when any
one of those offsets moves.

    test_resident_headers.py NASM SOURCE_DIR MACPAD_CONSTANTS PILEUP_CONSTANTS

The two constants arguments are the nasm_constants.inc files the build wrote."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

NASM, SOURCE_DIR, MACPAD_CONSTANTS, PILEUP_CONSTANTS = sys.argv[1:5]
HEADS = {"macpad": (os.path.join(SOURCE_DIR, "macpad", "resident", "head.asm"), MACPAD_CONSTANTS),
         "pileup": (os.path.join(SOURCE_DIR, "pileup", "resident", "head.asm"), PILEUP_CONSTANTS)}
# The constants that place the header's fields.
FIELD = re.compile(r"^%define ((?:MACPAD_)?HEADER_\w+|STATE_BYTE) (\d+)$", re.M)


def read(path):
    with open(path) as f:
        return f.read()


def assemble(head, constants_text, folder):
    with open(os.path.join(folder, "nasm_constants.inc"), "w") as f:
        f.write(constants_text)
    return subprocess.run([NASM, "-f", "elf32", "-I" + SOURCE_DIR + "/", "-I" + folder + "/",
                           "-o", os.path.join(folder, "head.o"), head], capture_output=True, text=True)


class Heads(unittest.TestCase):
    def test_each_head_matches_the_record(self):
        for program, (head, constants) in HEADS.items():
            with self.subTest(program), tempfile.TemporaryDirectory() as folder:
                done = assemble(head, read(constants), folder)
                self.assertEqual(done.returncode, 0, done.stderr)

    def test_a_moved_field_fails_the_assembly(self):
        for program, (head, constants) in HEADS.items():
            text = read(constants)
            fields = FIELD.findall(text)
            self.assertGreaterEqual(len(fields), 10, program)
            for name, offset in fields:
                moved = FIELD.sub(lambda m: f"%define {m[1]} {int(m[2]) + 2}" if m[1] == name else m[0], text)
                with self.subTest(program=program, field=name), tempfile.TemporaryDirectory() as folder:
                    done = assemble(head, moved, folder)
                    self.assertNotEqual(done.returncode, 0)
                    self.assertRegex(done.stderr, r"head\.asm:\d+: error: TIMES value -?\d+ is negative")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
