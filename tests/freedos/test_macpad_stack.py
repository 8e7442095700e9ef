"""How deep MACPAD's resident stack goes on SeaBIOS with its video BIOS:
STKMARK fills the resident copy's stack with a pattern, the test opens the
menu, learns a macro past its 15 keys (each further key beeps), plays that
macro into the menu (its first key becomes a trigger to learn), has the
menu read the trigger with a key waiting behind it (a beep inside the
menu's key read; the trigger then asks whether to keep it), and STKMARK
reads how far the pattern was overwritten. The stack kept must be at least twice that."""
import os
import re
import unittest

from qemu_machine import host_file, TOOLS_DIR, at_the_prompt, require_image, row_text

DOS = os.environ["DOS_OUTPUT_DIR"]
MENU = "MACPAD: Type macro key, ending with ^@, or hot key itself."
EXISTS = "This exists."
# 17 keys: the last two beep. Played into the menu, "r" becomes a trigger
# to learn and the rest runs a command that writes a marker.
LEARNED = "recho z>COM1\nabcd"
F5, R = 0x3F00, 0x1372


def resident_stack():
    """(offset, bytes) of the resident stack in MACPAD's segment, from the map."""
    symbols = {}
    with open(os.path.join(DOS, "MACPAD.MAP")) as f:
        lines = f.readlines()
    for line in lines:
        m = re.match(r"\s+0x([0-9a-f]+)\s+(resident_stack|resident_stack_top)\b", line)
        if m:
            symbols[m.group(2)] = int(m.group(1), 16)
    return symbols["resident_stack"], symbols["resident_stack_top"] - symbols["resident_stack"]


def stkmark(offset, size):
    tool = bytearray(host_file(os.path.join(TOOLS_DIR, "STKMARK.COM")))
    tool[3:7] = offset.to_bytes(2, "little") + size.to_bytes(2, "little")
    return bytes(tool)


def on_top(text):
    return lambda screen: row_text(screen[0]).startswith(text)


def exercise(m):
    m.press("alt", "m")
    m.wait_screen(on_top(MENU), "the menu")
    m.press("f5")                   # learning F5
    m.type(LEARNED)
    m.press("ctrl", "2")
    m.type("\b\b\b\b")
    m.num_lock(True)
    m.press("alt", "m")
    m.wait_screen(on_top(MENU), "the menu")
    m.press("f5")                   # into the menu: "r" is learnt, the command runs
    m.wait_marker("z")
    m.wait_until(lambda m: m.keyboard_buffer_empty(), "the macro read")
    m.press("ctrl", "2")
    m.type("\b\b")
    # Typed while KEYWAIT is busy, so that the menu reads F5 with "k" still
    # waiting behind it: the trigger beeps and comes as itself, an existing
    # trigger, and "k" keeps it.
    m.type("KEYWAIT L\n")
    m.wait_marker("busy")
    m.press("alt", "m")
    m.press("f5")
    m.type("k")
    m.press("scroll_lock")
    m.wait_screen(lambda s: row_text(s[0]).startswith(MENU + "K"), "the first prompt after K")
    m.press("ctrl", "2")
    m.num_lock(False)
    m.type("STKMARK R > STACK.TXT\nMACPAD SALL.MAC\nENDRUN\n")
    return m.wait_end()


class ResidentStack(unittest.TestCase):
    def test_the_stack_kept_is_twice_the_deepest_use(self):
        offset, size = resident_stack()
        files = {"MACPAD.EXE": host_file(os.path.join(DOS, "MACPAD.EXE")), "STKMARK.COM": stkmark(offset, size),
                 "KEYWAIT.COM": host_file(os.path.join(TOOLS_DIR, "KEYWAIT.COM"))}
        out = at_the_prompt(files, ["MACPAD RUN > NUL", "STKMARK F"], exercise)
        table = out["ALL.MAC"]
        triggers = [int.from_bytes(table[i:i + 2], "little") for i in range(64, 68, 2)]
        self.assertEqual(triggers, [F5, R], "the macro played into the menu")
        deepest = size - int(out["STACK.TXT"].strip(), 16)
        print(f"SeaBIOS (FreeDOS in QEMU): deepest use of the resident stack {deepest} of {size} bytes")
        self.assertGreater(deepest, 0)
        self.assertGreaterEqual(size, 2 * deepest)


if __name__ == "__main__":
    require_image()
    unittest.main()
