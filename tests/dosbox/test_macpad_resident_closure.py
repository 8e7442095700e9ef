"""MACPAD's resident part calls nothing outside itself: every direct call
and jump in the code in front of the macro table (read from MACPAD.MAP and
disassembled from MACPAD.EXE) lands in front of the table. The start-up part
behind it is overwritten or given back once the program is resident."""
import os
import re
import subprocess
import unittest

DOS = os.environ["DOS_OUTPUT_DIR"]
HEADER = 0x20  # the MZ header in front of the image

SECTION = re.compile(r"^ (\.text\S*|\.head)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)$")
SECTION_NAME_ONLY = re.compile(r"^ (\.text\S*|\.head)$")
PLACE = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)$")
SYMBOL = re.compile(r"^\s+0x([0-9a-f]+)\s+macro_table = \.")
BRANCH = re.compile(r"\t(call|jmp|j[a-z]+)l?w?\s+0x([0-9a-f]+)\s*$")


def resident_code():
    """(start, size, name) of each code section in front of the table."""
    sections, table, pending = [], None, None
    with open(os.path.join(DOS, "MACPAD.MAP")) as f:
        for line in f:  # the discarded sections come first
            if line.startswith(".image"):
                break
        for line in f:
            line = line.rstrip("\n")
            m = SYMBOL.match(line)
            if m:
                table = int(m.group(1), 16)
                break
            m = SECTION.match(line)
            if m:
                sections.append((int(m.group(2), 16), int(m.group(3), 16), m.group(1)))
                continue
            m = SECTION_NAME_ONLY.match(line)
            if m:
                pending = m.group(1)
                continue
            m = PLACE.match(line)
            if m and pending:
                sections.append((int(m.group(1), 16), int(m.group(2), 16), pending))
            pending = None
    return [s for s in sections if s[1]], table


class ResidentClosure(unittest.TestCase):
    def test_direct_branches_stay_in_front_of_the_table(self):
        sections, table = resident_code()
        self.assertIsNotNone(table)
        self.assertTrue(any(name == ".text.serve_key_read" for _, _, name in sections))
        exe = os.path.join(DOS, "MACPAD.EXE")
        for start, size, name in sections:
            if name == ".head":
                continue  # its jump to the start-up code runs before going resident
            out = subprocess.run(
                ["objdump", "-D", "-b", "binary", "-m", "i8086",
                 f"--start-address={start + HEADER}", f"--stop-address={start + size + HEADER}", exe],
                capture_output=True, text=True, check=True).stdout
            for line in out.splitlines():
                m = BRANCH.search(line)
                if m:
                    target = int(m.group(2), 16) - HEADER
                    self.assertTrue(0 <= target < table, f"{name}: {line.strip()}")


if __name__ == "__main__":
    unittest.main()
