"""FreeDOS Edit, a real D-Flat program, driven on FreeDOS: `EDIT SAVED.TXT`
for a file that does not exist yet gets a line of text, File > Save (Alt-F,
S) writes the file without asking, and Alt-X ends Edit; the file then holds
the text. The keys come from the keyboard, from MACPAD (a macro types the
text) and from a PILEUP key script that holds them all, Alt-F and Alt-X too.
Edit takes Alt-F as Alt-F only while the shift state it asks for says Alt is
held, so the keyboard's Alt stays down until Edit has shown what it did."""
import os
import sys
import unittest

from qemu_machine import SKIP, FreeDosMachine, host_file, require_image, row_text, with_retries

DOS = os.environ["DOS_OUTPUT_DIR"]
EDIT = os.environ.get("FREEDOS_EDIT", "")
DATA = os.path.join(os.path.dirname(__file__), "..", "data")

SCRIPTED = "Saved by a key script."     # what tests/data/EDITSAVE.TXT types
TYPED = "typed in edit"
PLAYED = "Macro typed."            # 12 keys with the Enter: a macro holds 15
MACROS = f"<f1> = {PLAYED.replace(' ', '<sp>')}<nt>\r\n".encode()


def require_edit():
    if not os.path.isfile(EDIT):
        print(f"SKIPPED: no FreeDOS Edit at {EDIT!r} (set FREEDOS_EDIT)")
        sys.exit(SKIP)


def screen_shows(text):
    return lambda screen: any(text in row_text(row) for row in screen)


def editing(screen):
    return "FreeDOS Edit" in row_text(screen[0])


def edit_session(install, keys, extra_files=()):
    """Runs Edit after the AUTOEXEC lines `install`, then `keys(machine)`
    once Edit shows; gives back SAVED.TXT as Edit left it (None without)."""
    files = {"EDIT.EXE": host_file(EDIT), "PILEUP.EXE": host_file(os.path.join(DOS, "PILEUP.EXE")),
             "MACPAD.EXE": host_file(os.path.join(DOS, "MACPAD.EXE")),
             "MACTEXT.EXE": host_file(os.path.join(DOS, "MACTEXT.EXE")),
             "EDITSAVE.TXT": host_file(os.path.join(DATA, "EDITSAVE.TXT")), **dict(extra_files)}

    def once():
        with FreeDosMachine(files, [*install, "ECHO editing> COM1", "EDIT SAVED.TXT"]) as m:
            m.wait_marker("editing")
            m.wait_screen(editing, "Edit on the screen")
            keys(m)
            m.wait_screen(lambda s: not editing(s), "Edit ended")
            return m.wait_end().get("SAVED.TXT")
    return with_retries(once)


def alt(m, key, shows):
    with m.holding("alt"):
        m.press(key)
        return m.wait_screen(shows, f"Alt-{key}")


def save_and_leave(m, text):
    """The menu keys from the keyboard, once `text` and its line break stand
    in Edit."""
    m.wait_screen(lambda s: screen_shows(text)(s) and "Line:1     Col:0" in row_text(s[-1]), f"{text!r} in Edit")
    alt(m, "f", screen_shows("Save as..."))
    m.type("s")
    m.wait_screen(lambda s: not screen_shows("Save as...")(s) and "Line:" in row_text(s[-1]),
                  "the File menu closed and the file saved")
    alt(m, "x", lambda s: not editing(s))


class EditSaves(unittest.TestCase):
    def assert_holds(self, saved, text):
        # Edit writes the empty line the cursor stands on too, or not, as its
        # own timing goes (one or two line breaks were both seen): the text
        # and its line break are what count.
        self.assertIsNotNone(saved, "SAVED.TXT was not written")
        self.assertTrue(saved.startswith(f"{text}\r\n".encode()), saved)
        self.assertEqual(saved.rstrip(b"\r\n"), text.encode())

    def test_keys_typed_on_the_keyboard(self):
        def keys(m):
            m.type(TYPED + "\n")
            save_and_leave(m, TYPED)
        self.assert_holds(edit_session(["PILEUP RUN > NUL"], keys), TYPED)

    def test_a_macro_played_by_macpad_types_the_text(self):
        def keys(m):
            m.num_lock(True)
            m.press("f1")
            m.wait_screen(screen_shows(PLAYED), "the macro's text in Edit")
            m.num_lock(False)
            save_and_leave(m, PLAYED)
        install = ["MACTEXT F1.TXT F1.MAC > NUL", "MACPAD LF1.MAC > NUL"]
        self.assert_holds(edit_session(install, keys, {"F1.TXT": MACROS}), PLAYED)

    # Edit (D-Flat) asks for the shift state before it reads a key and takes
    # that state as the key's: PILEUP shows the Alt of the scripted Alt-F
    # that waits next in its ring, so the File menu opens, S saves and Alt-X
    # ends Edit.
    def test_a_key_script_types_saves_and_ends_edit(self):
        self.assert_holds(edit_session(["PILEUP FEDITSAVE.TXT > NUL"], lambda m: None), SCRIPTED)


if __name__ == "__main__":
    require_image()
    require_edit()
    unittest.main()
