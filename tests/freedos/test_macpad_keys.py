"""MACPAD on FreeDOS with keys typed at FreeCOM's prompt: the menu opened
with Alt-M and its row put back after ^@, and a macro learned through the
menu and played with Num Lock on. The macro is a command that writes a
marker to COM1, so COM1 shows every time it ran."""
import os
import unittest

from macpad_menu import check_row_put_back, learn, open_and_close
from qemu_machine import host_file, NUM_LOCK, at_the_prompt, require_image

DOS = os.environ["DOS_OUTPUT_DIR"]
LEARNED = "echo hi>COM1\n"   # 13 keys
F5 = 0x3F00


def session(scenario):
    return at_the_prompt({"MACPAD.EXE": host_file(os.path.join(DOS, "MACPAD.EXE"))}, ["MACPAD RUN > NUL"], scenario)


class Menu(unittest.TestCase):
    def test_alt_m_opens_the_menu_and_ctrl_2_puts_the_row_back(self):
        def scenario(m):
            rows = open_and_close(m)
            m.type("ENDRUN\n")
            m.wait_end()
            return rows
        check_row_put_back(self, *session(scenario))


class LearnedMacro(unittest.TestCase):
    def test_a_macro_learned_in_the_menu_plays_with_num_lock_on(self):
        def scenario(m):
            self.assertFalse(m.shift_flags() & NUM_LOCK)
            learn(m, "f5", LEARNED, "hi")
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
