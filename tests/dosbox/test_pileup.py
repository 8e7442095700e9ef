"""PILEUP in DOSBox or FreeDOS, headless: installation, status and switching
with their exit codes, and a key script that types a DOS command."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from dos_batch import run_batch, errorlevel_lines, exit_code  # noqa: E402

PILEUP = [os.path.join(os.environ["DOS_OUTPUT_DIR"], "PILEUP.EXE")]


class Lifecycle(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        steps = [("PILEUP ?", "S0"), ("PILEUP OFF", "OFF0"), ("PILEUP RUN", "RUN"), ("PILEUP RUN", "RUN2"),
                 ("PILEUP ?", "S1"), ("PILEUP OFF", "OFF"), ("PILEUP ?", "S2"), ("PILEUP ON", "ON"),
                 ("PILEUP ?", "S3"), ("PILEUP X", "BAD")]
        batch = []
        for command, name in steps:
            batch += errorlevel_lines(f"{command} > {name}.TXT", f"{name}.RC")
        cls.files = run_batch(PILEUP, batch)

    def check(self, name, text, code):
        self.assertEqual(self.files[f"{name}.TXT"], text, name)
        self.assertEqual(exit_code(self.files, f"{name}.RC"), code, name)

    def test_status_before_installation(self):
        self.check("S0", b"This is NOT in memory.\r\n", 2)
        self.check("OFF0", b"PILEUP.EXE is not in memory.  To run this, type\r\nPILEUP RUN<ntr>\r\n", 1)

    def test_installation_and_a_second_run(self):
        banner = self.files["RUN.TXT"].split(b"\r\n")
        self.assertEqual(len(banner), 13)  # 11 lines, an empty line, nothing after
        self.assertIn(b"PILEUP\xcdis\xcdin\xcdmemory.", banner[0])
        self.assertEqual(exit_code(self.files, "RUN.RC"), 0)
        self.check("RUN2", b"You don't have to do it, PILEUP.EXE is already in memory\r\n", 1)

    def test_status_follows_off_and_on(self):
        self.check("S1", b"This is IN memory.\r\nThis is active, 511 chrs but no beeping.\r\n", 0)
        self.check("OFF", b"PILEUP.EXE is now turned OFF\r\n", 0)
        self.check("S2", b"This is IN memory.\r\nThis is NOT active.\r\n", 1)
        self.check("ON", b"PILEUP.EXE is now turned ON.  Working.\r\n", 0)
        self.check("S3", b"This is IN memory.\r\nThis is active, 511 chrs but no beeping.\r\n", 0)
        self.check("BAD", b"Unknown parameter on the command line\r\n", 1)


class KeyScript(unittest.TestCase):
    def test_script_at_installation_types_a_command(self):
        script = b"echo hi>X.TXT<nt>\r\nexit<nt>"
        files = run_batch(PILEUP, ["PILEUP FKEYS.TXT > NUL", "COMMAND", "ECHO after> AFTER.TXT"],
                          {"KEYS.TXT": script})
        self.assertEqual(files.get("X.TXT"), b"hi\r\n")
        self.assertEqual(files.get("AFTER.TXT"), b"after\r\n")

    def test_script_handed_to_a_resident_copy(self):
        script = b"echo handed>Y.TXT<nt>exit<nt>"
        files = run_batch(PILEUP, ["PILEUP RUN > NUL", "PILEUP FKEYS.TXT > M.TXT", "COMMAND"],
                          {"KEYS.TXT": script})
        self.assertEqual(files["M.TXT"], b"Macro running.\r\n")
        self.assertEqual(files.get("Y.TXT"), b"handed\r\n")


if __name__ == "__main__":
    unittest.main()
