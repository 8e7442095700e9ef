"""MACPAD and PILEUP on FreeDOS, installed in either order, with keys typed
at FreeCOM's prompt: a macro loaded at installation plays, Alt-M opens the
menu and ^@ puts its row back, a macro learned through the menu plays, both
presence calls answer, and the learned macro plays with PILEUP Off and again
after On. Each macro is a command that writes a marker to COM1; each check
is a small batch file that writes the exit code of one call into a file and
then a marker, so the test waits for markers and reads the codes at the end."""
import os
import sys
import unittest

from macpad_menu import check_row_put_back, learn, open_and_close
from qemu_machine import host_file, at_the_prompt, dos_lines, require_image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "dosbox"))
from dos_batch import errorlevel_lines, exit_code  # noqa: E402

DOS = os.environ["DOS_OUTPUT_DIR"]
INSTALL_AFTER = b"MACPAD.EXE must be installed after PILEUP.EXE"
# F1's macro comes from a macro file that MACTEXT makes on the guest.
MACROS = b"<f1> = echo<sp>f1>COM1<nt>\r\n"
LEARNED = "echo hi>COM1\n"

INSTALL = {"PILEUP": "PILEUP RUN > PILEUP.TXT", "MACPAD": "MACPAD LF1.MAC > MACPAD.TXT"}
ORDERS = [("PILEUP", "MACPAD"), ("MACPAD", "PILEUP")]

# (batch and marker, what it does first, the call whose exit code it keeps,
# the code expected): "PILEUP ?" is 0 while On and 1 while Off; "MACPAD DEL"
# is 0 only while a copy is in memory (it deletes the macros, so it comes last).
CHECKS = [("BOTH", [], "PILEUP ?", 0),
          ("PAUSED", ["PILEUP OFF > NUL"], "PILEUP ?", 1),
          ("RESUMED", ["PILEUP ON > NUL"], "PILEUP ?", 0),
          ("MACDEL", [], "MACPAD DEL", 0)]


def check_batch(tag, first, call):
    return dos_lines(["@ECHO OFF", *first, *errorlevel_lines(f"{call} > NUL", f"{tag}.RC"), f"ECHO {tag}> COM1"])


def both_installed(order, scenario):
    files = {name: host_file(os.path.join(DOS, name)) for name in ("MACPAD.EXE", "PILEUP.EXE", "MACTEXT.EXE")}
    files["F1.TXT"] = MACROS
    files.update((f"{tag}.BAT", check_batch(tag, first, call)) for tag, first, call, _ in CHECKS)
    autoexec = ["MACTEXT F1.TXT F1.MAC > NUL", *(INSTALL[name] for name in order)]
    return at_the_prompt(files, autoexec, scenario)


def run_check(m, tag):
    m.type(f"{tag}\n")
    m.wait_marker(tag)
    m.wait_prompt()


def play(m, key, marker):
    m.press(key)
    m.wait_answer(marker, f"the macro of {key}")
    m.wait_prompt()


def scenario(m):
    """Gives back what open_and_close saw and every file on the floppy."""
    m.num_lock(True)
    play(m, "f1", "f1")                      # the macro from the file
    m.num_lock(False)

    rows = open_and_close(m)

    learn(m, "f5", LEARNED, "hi")
    m.wait_prompt()
    m.num_lock(True)
    play(m, "f5", "hi")

    run_check(m, "BOTH")
    run_check(m, "PAUSED")
    play(m, "f5", "hi")                      # MACPAD alone, through the BIOS buffer
    run_check(m, "RESUMED")
    play(m, "f5", "hi")
    run_check(m, "MACDEL")
    m.num_lock(False)
    m.type("ENDRUN\n")
    return rows, m.wait_end()


class EitherOrder(unittest.TestCase):
    def test_macros_menu_learning_presence_and_switching(self):
        for order in ORDERS:
            with self.subTest(" then ".join(order)):
                rows, files = both_installed(order, scenario)
                self.assertNotIn(INSTALL_AFTER, files["PILEUP.TXT"])
                check_row_put_back(self, *rows)
                for tag, _, call, code in CHECKS:
                    self.assertEqual(exit_code(files, f"{tag}.RC"), code, f"{tag}: {call}")


if __name__ == "__main__":
    require_image()
    unittest.main()
