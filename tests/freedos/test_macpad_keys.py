"""MACPAD on FreeDOS with keys typed at FreeCOM's prompt: the menu opened
with Alt-M and its row put back after ^@, and a macro learned through the
menu and played with Num Lock on. The macro is a command that writes a
marker to COM1, so COM1 shows every time it ran."""
import os
import unittest

from qemu_machine import host_file, NUM_LOCK, at_the_prompt, require_image, row_text

DOS = os.environ["DOS_OUTPUT_DIR"]
MENU = "MACPAD: Type macro key, ending with ^@, or hot key itself."
LEARNED = "echo hi>COM1\n"   # 13 keys
F5 = 0x3F00


def session(scenario):
    return at_the_prompt({"MACPAD.EXE": host_file(os.path.join(DOS, "MACPAD.EXE"))}, ["MACPAD RUN > NUL"], scenario)


def menu_on_top(screen):
    return row_text(screen[0]).startswith(MENU)


class Menu(unittest.TestCase):
    def test_alt_m_opens_the_menu_and_ctrl_2_puts_the_row_back(self):
        def scenario(m):
            before = m.wait_prompt()
            cursor = m.cursor()
            m.press("alt", "m")
            shown = m.wait_screen(menu_on_top, "the menu on the top row")
            m.press("ctrl", "2")
            m.type("x")  # read by the shell once the menu has closed
            after = m.wait_screen(lambda s: row_text(s[cursor[0]])[cursor[1]] == "x", "x at the prompt")
            m.type("\bENDRUN\n")
            m.wait_end()
            return before, shown, after, cursor
        before, shown, after, cursor = session(scenario)
        self.assertNotEqual(before[0], shown[0])
        self.assertEqual(after[0], before[0], "the menu's row as it was, attributes included")
        self.assertEqual(after[1:cursor[0]], before[1:cursor[0]])


class LearnedMacro(unittest.TestCase):
    def test_a_macro_learned_in_the_menu_plays_with_num_lock_on(self):
        def scenario(m):
            self.assertFalse(m.shift_flags() & NUM_LOCK)
            m.press("alt", "m")
            m.wait_screen(menu_on_top, "the menu")
            m.press("f5")           # a new trigger: learning
            m.type(LEARNED)         # recorded, and run once
            m.wait_marker("hi")
            m.press("ctrl", "2")    # learning ends
            m.num_lock(True)
            m.wait_until(lambda m: m.keyboard_buffer_empty(), "the keys read")
            m.press("f5")           # the macro types the command again
            m.wait_marker("hi")
            m.num_lock(False)
            m.type("MACPAD SF5.MAC\nENDRUN\n")
            return m.wait_end()["F5.MAC"]
        table = session(scenario)
        self.assertEqual(int.from_bytes(table[8:10], "little"), 1)
        self.assertEqual(int.from_bytes(table[64:66], "little"), F5)
        body = [int.from_bytes(table[i:i + 2], "little") for i in range(320, 350, 2)]
        self.assertEqual("".join(chr(k & 0xFF) for k in body if k), LEARNED.replace("\n", "\r"))
        self.assertEqual(body[len(LEARNED):], [0] * (15 - len(LEARNED)))


if __name__ == "__main__":
    require_image()
    unittest.main()
