"""Runs DOS batch lines on one of two test beds and gives back the files
they leave behind: Debian's DOSBox, headless (the default), or FreeDOS on
SeaBIOS in QEMU (DOS_BATCH_BACKEND=freedos). The scenarios are the same
for both; what the two DOSes do differently is said here."""
import os
import shutil
import subprocess
import sys
import tempfile

BACKEND = os.environ.get("DOS_BATCH_BACKEND", "dosbox")

DOSBOX_CONFIG = """[sdl]
output=surface
[cpu]
cycles=max
[speaker]
pcspeaker=false
[mixer]
nosound=true
[dos]
keyboardlayout=none
"""


def _dosbox_run_batch(programs, batch_lines, extra_files=None, dos_settings=(), timeout=120):
    """Each run gets a fresh folder as drive C:; `dos_settings` are more
    lines of the [dos] section ("umb=false")."""
    with tempfile.TemporaryDirectory(prefix="dosbox-") as drive:
        for path in programs:
            shutil.copy(path, os.path.join(drive, os.path.basename(path).upper()))
        for name, data in (extra_files or {}).items():
            with open(os.path.join(drive, name), "wb") as f:
                f.write(data)
        with open(os.path.join(drive, "RUN.BAT"), "wb") as f:
            f.write(("\r\n".join(batch_lines) + "\r\n").encode("ascii"))
        conf = os.path.join(drive, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(DOSBOX_CONFIG + "".join(line + "\n" for line in dos_settings))
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        subprocess.run(
            ["dosbox", "-conf", conf, "-c", f"mount c {drive}", "-c", "c:", "-c", "call RUN.BAT", "-c", "exit"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout, check=False)
        files = {}
        for name in os.listdir(drive):
            path = os.path.join(drive, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    files[name.upper()] = f.read()
        return files


# DOSBox offers upper memory blocks in its default configuration, FreeDOS
# where its configuration loads JemmEx (qemu_machine.UPPER_MEMORY); the plain
# FreeDOS floppy loads no memory manager, so there LH has nowhere to go but
# low, and the programs, which look for upper memory themselves, stay low too.
if BACKEND == "freedos":
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "freedos"))
    import qemu_machine  # noqa: E402
    qemu_machine.require_image()
    OFFERS_UPPER_MEMORY = qemu_machine.UPPER_MEMORY

    def run_batch(programs, batch_lines, extra_files=None, dos_settings=()):
        # DOSBox's [dos] settings have one FreeDOS twin that the tests use:
        # umb=false is the floppy booted without JemmEx.
        assert set(dos_settings) <= {"umb=false"}, dos_settings
        return qemu_machine.run_batch(programs, batch_lines, extra_files,
                                      upper_memory=False if dos_settings else None)
else:
    OFFERS_UPPER_MEMORY = True
    run_batch = _dosbox_run_batch
run_batch.__doc__ = """Copies `programs` (host paths) and `extra_files` ({name: bytes}) onto the
drive, runs the batch lines there and returns {NAME: bytes} of all the files
on the drive afterwards. `dos_settings`: lines for DOSBox's [dos] section."""


def dos_tool(name):
    """The bytes of one of the small DOS tools of tests/dostools."""
    with open(os.path.join(os.environ["DOS_TOOLS_DIR"], name), "rb") as f:
        return f.read()


def errorlevel_lines(command, result_file):
    """Batch lines that run `command` and write its exit code (0 to 3) into
    `result_file`."""
    label = result_file.replace(".", "_")
    lines = [command]
    for code in (3, 2, 1):
        lines += [f"IF ERRORLEVEL {code} GOTO {label}{code}"]
    lines += [f"ECHO 0> {result_file}", f"GOTO {label}end"]
    for code in (3, 2, 1):
        lines += [f":{label}{code}", f"ECHO {code}> {result_file}", f"GOTO {label}end"]
    lines += [f":{label}end"]
    return lines


def exit_code(files, result_file):
    return int(files[result_file].strip())
