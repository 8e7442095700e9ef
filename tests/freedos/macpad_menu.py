"""MACPAD's menu seen from FreeCOM's prompt, for the tests that open it."""
from qemu_machine import row_text

MENU = "MACPAD: Type macro key, ending with ^@, or hot key itself."


def menu_on_top(screen):
    return row_text(screen[0]).startswith(MENU)


def open_and_close(m):
    """Alt-M at the prompt, then ^@ and a key the shell reads once the menu
    has closed (taken back with a backspace). Gives back the screen before,
    with and after the menu and the cursor's place at the prompt."""
    before = m.wait_prompt()
    cursor = m.cursor()
    m.press("alt", "m")
    shown = m.wait_screen(menu_on_top, "the menu on the top row")
    m.press("ctrl", "2")
    m.type("x")
    after = m.wait_screen(lambda s: row_text(s[cursor[0]])[cursor[1]] == "x", "x at the prompt")
    m.type("\b")
    return before, shown, after, cursor


def check_row_put_back(test, before, shown, after, cursor):
    test.assertNotEqual(before[0], shown[0])
    test.assertEqual(after[0], before[0], "the menu's row as it was, attributes included")
    test.assertEqual(after[1:cursor[0]], before[1:cursor[0]])


def learn(m, trigger, keys, marker):
    """Teaches `trigger` the typed `keys` through the menu, the activation
    lock off; the keys are a command that writes `marker` to COM1, so it
    shows when they have been run once."""
    m.press("alt", "m")
    m.wait_screen(menu_on_top, "the menu")
    m.press(trigger)        # a new trigger: learning
    m.type(keys)            # recorded, and run once
    m.wait_answer(marker, "the keys typed while learning")
    m.press("ctrl", "2")    # learning ends
