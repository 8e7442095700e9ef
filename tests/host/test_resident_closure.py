"""The build's check that a resident part refers to nothing outside it
(cmake/resident_closure.py): it passes MACPAD and PILEUP as linked, having
seen their resident references, and it fails small programs, compiled and
linked as the real ones are, that plant each kind of reference it is for.

    test_resident_closure.py CXX LD SOURCE_DIR MACPAD.elf PILEUP.elf DOS_CXX_FLAGS..."""
import itertools
import os
import subprocess
import sys
import tempfile
import unittest

CXX, LD, SOURCE_DIR, MACPAD_ELF, PILEUP_ELF = sys.argv[1:6]
FLAGS = sys.argv[6:]
sys.path.insert(0, os.path.join(SOURCE_DIR, "cmake"))
import resident_closure  # noqa: E402

# A program of the plain linker script's shape: a start-up entry that calls
# the resident routine, which the case defines, and a start-up routine and
# text that the resident part must not reach (a local symbol: the check
# names its section). No routine is looked into
# across calls (noipa), so every call stays.
PROGRAM = """
[[gnu::noipa]] int startup_routine(int x) { return x * 3 + 1; }
const char startup_text[] = "start-up";
int resident_routine(int x);
extern "C" [[gnu::section(".startup.entry")]] void startup_entry() { resident_routine(startup_text[0]); }
"""
RESIDENT = '[[gnu::section(".resident.text"), gnu::noipa]]'

CLEAN = {
    "a call within the resident part":
        RESIDENT + " int helper(int x) { return x + 1; }\n"
        + RESIDENT + " int resident_routine(int x) { return helper(x); }",
    "an inline function named resident, out of line":
        '[[gnu::section(".resident.text.twice"), gnu::noipa]] inline int twice(int x) { return 2 * x; }\n'
        + RESIDENT + " int resident_routine(int x) { return twice(x); }",
    "resident data":
        '[[gnu::section(".resident.data")]] int counter;\n'
        + RESIDENT + " int resident_routine(int x) { return counter += x; }",
}
# The check reads the image alone: with debugging information (-g), whose
# relocations lie in sections that are not loaded, some of type 0
# (R_386_NONE), the verdicts are the same.
VARIANTS = {"as the programs are built": [], "with debugging information": ["-g"]}
PLANTED = {
    "a call into the start-up part":
        (RESIDENT + " int resident_routine(int x) { return startup_routine(x); }",
         "refers to _Z15startup_routinei at"),
    "start-up data":
        (RESIDENT + " int resident_routine(int x) { return startup_text[x]; }", "refers to .image at"),
    "a string literal the compiler puts in .rodata":
        (RESIDENT + ' int resident_routine(int x) { return "literal"[x]; }', "refers to .image at"),
    "an inline function from a header, out of line":
        ("[[gnu::noipa]] inline int twice(int x) { return 2 * x; }\n"
         + RESIDENT + " int resident_routine(int x) { return twice(x); }", "refers to _Z5twicei at"),
    "a resident section the linker script does not know":
        ('[[gnu::section(".resident.code"), gnu::noipa]] int resident_routine(int x) { return x; }',
         "section .resident.code named resident"),
    "resident data pointing at start-up data":
        ('[[gnu::section(".resident.data")]] const char* text = startup_text;\n'
         + RESIDENT + " int resident_routine(int x) { return text[x]; }", "refers to .image at"),
}


def linked(resident_source, folder, extra_flags=()):
    source = os.path.join(folder, "program.cpp")
    with open(source, "w") as f:
        f.write(PROGRAM + resident_source + "\n")
    obj, elf = os.path.join(folder, "program.o"), os.path.join(folder, "program.elf")
    subprocess.run([CXX, *FLAGS, *extra_flags, "-c", "-o", obj, source], check=True)
    subprocess.run([LD, "-m", "elf_i386", "-nostdlib", "-L", os.path.join(SOURCE_DIR, "cmake"),
                    "--gc-sections", "--no-warn-rwx-segments",
                    "-z", "noexecstack", "-T", os.path.join(SOURCE_DIR, "cmake", "dos.ld"),
                    "-q", "--oformat", "elf32-i386", "-o", elf, obj], check=True)
    return elf


class Programs(unittest.TestCase):
    def test_the_programs_as_linked(self):
        for elf, limit, seen in ((MACPAD_ELF, "macro_bodies", {"serve_step", "read_previous", "macro_table"}),
                                 (PILEUP_ELF, "resident_end", {"carried_shift_of", "carried_shift_runs", "key_ring"})):
            with self.subTest(elf=elf):
                names = {name for _, name, _, _ in resident_closure.references(elf, limit)}
                self.assertLessEqual(seen, names)
                self.assertEqual(resident_closure.faults(elf, limit), [])


class Fixtures(unittest.TestCase):
    def test_clean_resident_parts_pass(self):
        for (case, source), (variant, flags) in itertools.product(CLEAN.items(), VARIANTS.items()):
            with self.subTest(case, variant=variant), tempfile.TemporaryDirectory() as folder:
                self.assertEqual(resident_closure.faults(linked(source, folder, flags), "resident_end"), [])

    def test_planted_references_fail(self):
        for (case, (source, said)), (variant, flags) in itertools.product(PLANTED.items(), VARIANTS.items()):
            with self.subTest(case, variant=variant), tempfile.TemporaryDirectory() as folder:
                elf = linked(source, folder, flags)
                found = resident_closure.faults(elf, "resident_end")
                self.assertEqual(len(found), 1, found)
                self.assertIn(said, found[0])
                checked = subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "cmake", "resident_closure.py"),
                                          elf, "resident_end"], capture_output=True, text=True)
                self.assertEqual(checked.returncode, 1)
                self.assertIn(said, checked.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
