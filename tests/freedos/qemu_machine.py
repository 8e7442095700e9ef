"""FreeDOS on SeaBIOS: a copy of the FreeDOS boot floppy booted headless in
QEMU (TCG), driven through QMP (keys, guest memory), with progress markers
from COM1 and the run ended by ENDRUN.COM through isa-debug-exit.

    def scenario(m):                      # at FreeCOM's prompt
        m.type("PILEUP ? > S.TXT\\nENDRUN\\n")
        return m.wait_end()["S.TXT"]        # every file on the floppy
    status = at_the_prompt({"PILEUP.EXE": data}, ["PILEUP RUN > NUL"], scenario)

QEMU dying or stalling (no marker, no end within its bound) raises
EmulatorFault; with_retries starts the scenario again for that alone, never
for a wrong answer of the guest.

FREEDOS_CONFIG chooses the test bed, in words joined by "_": "umb" boots
with JemmEx (DOS=HIGH,UMB), so that FreeDOS offers upper memory blocks;
"486" is an ISA machine with a 486, "pentium" QEMU's PC with a Pentium;
none of them is the plain floppy on QEMU's PC and CPU. "bochs" boots the
same floppy in Bochs instead, on its own BIOS (bochs_machine.py): the tests
use FreeDosMachine either way. UPPER_MEMORY says whether the machine a test
boots offers upper memory."""
import contextlib
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for the FreeDOS groups
TOOLS_DIR = os.environ.get("DOS_TOOLS_DIR", "")
IMAGE = os.environ.get("FREEDOS_IMAGE", "")
JEMMEX = os.environ.get("FREEDOS_JEMMEX", "")

CONFIGURATION = set(filter(None, os.environ.get("FREEDOS_CONFIG", "").split("_")))
UPPER_MEMORY = "umb" in CONFIGURATION
MACHINES = {"486": ["-machine", "isapc", "-cpu", "486"], "pentium": ["-cpu", "pentium"]}
assert CONFIGURATION <= {"umb", "bochs", *MACHINES}, f"FREEDOS_CONFIG: {CONFIGURATION}"
MACHINE = [arg for word in sorted(CONFIGURATION & MACHINES.keys()) for arg in MACHINES[word]]

CONFIG_SYS = ["SWITCHES=/N", "FILES=20", "BUFFERS=20", "SHELL=A:\\COMMAND.COM /E:512 /P"]
# JemmEx is XMS driver and upper memory manager in one, as it comes.
UPPER_MEMORY_CONFIG_SYS = ["DOS=HIGH,UMB", "DEVICE=A:\\JEMMEX.EXE", *CONFIG_SYS]

# Guest addresses the tests read: the BIOS data area's shift flags, timer
# ticks, keyboard buffer head and tail, page 0's cursor, and the colour text
# screen.
SHIFT_FLAGS = 0x417
TIMER_TICKS = 0x46C
NUM_LOCK = 0x20
SHIFT_KEYS = {"shift": 0x02, "ctrl": 0x04, "alt": 0x08}  # the QEMU keys holding() can hold
BUFFER_HEAD, BUFFER_TAIL = 0x41A, 0x41C
CURSOR = 0x450
TEXT_MEMORY = 0xB8000
ROWS, COLUMNS = 25, 80


class EmulatorFault(Exception):
    """QEMU died, stalled or lost its monitor: not an answer of the guest."""


def require_image():
    """Ends the test as skipped when the FreeDOS image is not there."""
    if not IMAGE or not os.path.isfile(IMAGE):
        print(f"SKIPPED: no FreeDOS boot floppy at {IMAGE!r} (set FREEDOS_IMAGE)")
        sys.exit(SKIP)
    if UPPER_MEMORY and not os.path.isfile(JEMMEX):
        print(f"SKIPPED: no JemmEx at {JEMMEX!r} (set FREEDOS_JEMMEX)")
        sys.exit(SKIP)


def with_retries(scenario, tries=3):
    for attempt in range(tries):
        try:
            return scenario()
        except EmulatorFault as fault:
            if attempt + 1 == tries:
                raise
            print(f"The emulator was restarted and the test goes on (start {attempt + 2} of {tries}); "
                  f"it had stopped on its own: {fault}", file=sys.stderr)


def dos_lines(lines):
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


# The QEMU key (qcode) and shift of every character a test types.
_KEYS = {c: (c, False) for c in "abcdefghijklmnopqrstuvwxyz0123456789"}
_KEYS.update({c.upper(): (c, True) for c in "abcdefghijklmnopqrstuvwxyz"})
_KEYS.update((c, (key, False)) for c, key in {
    " ": "spc", "\n": "ret", "\b": "backspace", "-": "minus", "=": "equal", "[": "bracket_left",
    "]": "bracket_right", "\\": "backslash", ";": "semicolon", "'": "apostrophe", ",": "comma", ".": "dot",
    "/": "slash", "`": "grave_accent"}.items())
for _c, _base in zip('!@#$%^&*()_+{}|:"<>?~', "1234567890-=[]\\;',./`"):
    _KEYS[_c] = (_KEYS[_base][0], True)


class FreeDosMachine:
    def __init__(self, files=None, autoexec=(), end=True, marker_timeout=30, upper_memory=None):
        """`end`: ENDRUN follows the AUTOEXEC lines; else the shell's prompt
        does, and the test types ENDRUN itself. `upper_memory`: with JemmEx or
        without, whatever the configuration (None: as it says)."""
        require_image()
        self.dir = tempfile.mkdtemp(prefix="freedos-")
        self.image = os.path.join(self.dir, "A.IMG")
        self.serial = os.path.join(self.dir, "com1.txt")
        self.qmp_path = os.path.join(self.dir, "qmp")
        self.serial_seen = 0
        self.process = None
        self.qmp = None
        self.qmp_file = None
        self.marker_timeout = marker_timeout
        shutil.copyfile(IMAGE, self.image)
        os.chmod(self.image, 0o644)
        self.upper_memory = UPPER_MEMORY if upper_memory is None else upper_memory
        every = {"CONFIG.SYS": dos_lines(UPPER_MEMORY_CONFIG_SYS if self.upper_memory else CONFIG_SYS),
                 "AUTOEXEC.BAT": dos_lines(["@ECHO OFF", *autoexec, *(["ENDRUN"] if end else [])]),
                 "ENDRUN.COM": host_file(os.path.join(TOOLS_DIR, "ENDRUN.COM"))}
        if self.upper_memory:
            every["JEMMEX.EXE"] = host_file(JEMMEX)
        every.update(files or {})
        for name, data in every.items():
            host = os.path.join(self.dir, "put")
            with open(host, "wb") as f:
                f.write(data)
            subprocess.run(["mcopy", "-o", "-i", self.image, host, "::" + name], check=True)

    def __enter__(self):
        self.log = open(os.path.join(self.dir, "qemu.log"), "w+b")
        self.process = subprocess.Popen(
            ["qemu-system-i386", *MACHINE, "-nodefaults", "-accel", "tcg", "-m", "16", "-display", "none", "-vga", "std",
             "-drive", f"file={self.image},if=floppy,format=raw", "-boot", "a", "-no-reboot",
             "-serial", f"file:{self.serial}", "-device", "isa-debug-exit,iobase=0xf4,iosize=4",
             "-qmp", f"unix:{self.qmp_path},server=on,wait=off"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.log)
        try:
            self._connect()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _connect(self):
        deadline = time.monotonic() + 10
        while True:
            try:
                self.qmp = socket.socket(socket.AF_UNIX)
                self.qmp.connect(self.qmp_path)
                break
            except OSError:
                self.qmp.close()
                self._alive()
                if time.monotonic() > deadline:
                    raise EmulatorFault("no QMP socket")
                time.sleep(0.02)
        self.qmp.settimeout(10)
        self.qmp_file = self.qmp.makefile("rwb")
        self._reply()  # the greeting
        self.command("qmp_capabilities")

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.qmp_file:
            self.qmp_file.close()
        if self.qmp:
            self.qmp.close()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def _alive(self):
        if self.process.poll() is not None:
            raise EmulatorFault(f"QEMU ended early with {self.process.returncode}: "
                                f"{self.messages()}")

    def messages(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace").strip()

    def _reply(self):
        while True:
            try:
                line = self.qmp_file.readline()
            except OSError as e:
                raise EmulatorFault(f"QMP: {e}")
            if not line:
                self._alive()
                raise EmulatorFault("QMP closed")
            message = json.loads(line)
            if "event" not in message:
                return message

    def command(self, name, **arguments):
        try:
            self.qmp_file.write(json.dumps({"execute": name, "arguments": arguments}).encode() + b"\n")
            self.qmp_file.flush()
        except OSError as e:
            raise EmulatorFault(f"QMP: {e}")
        reply = self._reply()
        if "error" in reply:
            raise RuntimeError(f"QMP {name}: {reply['error']}")
        return reply["return"]

    # Markers: each "ECHO text> COM1" line of the guest, in order.
    def wait_marker(self, text, timeout=None):
        deadline = time.monotonic() + (timeout or self.marker_timeout)
        while True:
            with open(self.serial, "rb") as f:
                f.seek(self.serial_seen)
                got = f.read()
            at = got.find(text.encode())
            if at >= 0:
                self.serial_seen += at + len(text)
                return
            self._alive()
            if time.monotonic() > deadline:
                raise EmulatorFault(f"no marker {text!r} within its bound (COM1 so far: {got!r})")
            time.sleep(0.01)

    def wait_answer(self, text, what, timeout=None):
        """Waits for a marker that is the guest's answer (a macro that runs a
        command, say). Missing while the guest's clock ticks on, the guest
        answered otherwise: an AssertionError with the screen, never retried.
        Only a clock that stood still makes it the emulator's fault."""
        ticks = self.word(TIMER_TICKS)
        try:
            self.wait_marker(text, timeout)
        except EmulatorFault:
            self._alive()
            if self.word(TIMER_TICKS) == ticks:
                raise
            raise AssertionError(f"{what}: no marker {text!r}; the screen shows\n"
                                 + "\n".join(row_text(r) for r in self.screen()))

    def wait_until(self, condition, what, timeout=30):
        """Polls the guest's memory through `condition(machine)`."""
        deadline = time.monotonic() + timeout
        while not condition(self):
            self._alive()
            if time.monotonic() > deadline:
                raise EmulatorFault(f"{what} did not happen within its bound")
            time.sleep(0.01)

    # Keys.
    def press(self, *keys, hold_ms=20):
        """Presses the QEMU keys (qcodes) together and lets them go."""
        self.command("send-key", keys=[{"type": "qcode", "data": k} for k in keys], **{"hold-time": hold_ms})

    @contextlib.contextmanager
    def holding(self, key):
        """Keeps a shift key down while the block runs, from the moment the
        BIOS shows it held until the BIOS shows it let go: programs that look
        at the shift state only when they get round to reading a key see it
        held, however long they take."""
        self._shift_key(key, True)
        try:
            yield
        finally:
            self._shift_key(key, False)

    def key_event(self, key, down):
        """One QEMU key (qcode) down or up."""
        self.command("input-send-event", events=[
            {"type": "key", "data": {"down": down, "key": {"type": "qcode", "data": key}}}])

    def _shift_key(self, key, down):
        self.key_event(key, down)
        held = SHIFT_KEYS[key]
        self.wait_until(lambda m: bool(m.shift_flags() & held) == down, f"{key} {'down' if down else 'up'}")

    def type(self, text):
        for c in text:
            key, shifted = _KEYS[c]
            self.press(*(["shift", key] if shifted else [key]))

    # Guest memory.
    def read(self, address, size):
        out = self.command("human-monitor-command", **{"command-line": f"xp /{size}xb {address:#x}"})
        data = bytes(int(word, 16) for line in out.splitlines() for word in line.split(":", 1)[1].split())
        assert len(data) == size, out
        return data

    def word(self, address):
        return int.from_bytes(self.read(address, 2), "little")

    def screen(self):
        """The text screen as 25 rows of (character, attribute) bytes."""
        cells = self.read(TEXT_MEMORY, ROWS * COLUMNS * 2)
        return [cells[r * COLUMNS * 2:(r + 1) * COLUMNS * 2] for r in range(ROWS)]

    def cursor(self):
        """(row, column) of the cursor on page 0."""
        column, row = self.read(CURSOR, 2)
        return row, column

    def wait_screen(self, condition, what, timeout=30):
        """Waits for the guest to show something on the screen; a screen that
        never shows it is the guest's answer, not a stall."""
        deadline = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if condition(screen):
                return screen
            self._alive()
            if time.monotonic() > deadline:
                raise AssertionError(f"{what}: the screen shows\n" + "\n".join(row_text(r) for r in screen))
            time.sleep(0.01)

    def wait_prompt(self, prompt="A:\\>"):
        """Waits until the shell's prompt stands on the cursor's row, the
        cursor right behind it."""
        def at_prompt(screen):
            row, column = self.cursor()
            return row_text(screen[row]).rstrip() == prompt and column == len(prompt)
        return self.wait_screen(at_prompt, "the prompt")

    def shift_flags(self):
        return self.read(SHIFT_FLAGS, 1)[0]

    def num_lock(self, on):
        """Presses Num Lock and waits until the BIOS has switched it."""
        self.press("num_lock")
        self.wait_until(lambda m: bool(m.shift_flags() & NUM_LOCK) == on, f"Num Lock {'on' if on else 'off'}")

    def keyboard_buffer_empty(self):
        return self.word(BUFFER_HEAD) == self.word(BUFFER_TAIL)

    def wait_end(self, timeout=60):
        """Waits for ENDRUN and gives back {NAME: bytes} of the disk's files."""
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise EmulatorFault("the run did not end within its bound")
        if code != 1:  # isa-debug-exit: (0 << 1) | 1
            raise EmulatorFault(f"QEMU ended with {code}: {self.messages()}")
        return read_files(self.image, os.path.join(self.dir, "out"))


def row_text(row):
    return bytes(row[0::2]).decode("latin1")


def read_files(image, folder):
    os.makedirs(folder)
    subprocess.run(["mcopy", "-n", "-i", image, "::*", folder], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return {name.upper(): host_file(os.path.join(folder, name)) for name in os.listdir(folder)}


def host_file(path):
    """The bytes of a file on the build machine."""
    with open(path, "rb") as f:
        return f.read()


def at_the_prompt(files, autoexec, scenario):
    """Runs the AUTOEXEC lines, then `scenario(machine)` at the shell's
    prompt, which ends the run by typing ENDRUN; started again only for the
    emulator's faults."""
    def once():
        with FreeDosMachine(files, [*autoexec, "ECHO ready> COM1"], end=False) as machine:
            machine.wait_marker("ready")
            machine.wait_prompt()
            return scenario(machine)
    return with_retries(once)


def run_batch(programs, batch_lines, extra_files=None, upper_memory=None):
    """The batch back end: runs the lines as RUN.BAT from AUTOEXEC.BAT and
    gives back every file on the floppy afterwards."""
    files = {os.path.basename(p).upper(): host_file(p) for p in programs}
    files.update(extra_files or {})
    files["RUN.BAT"] = dos_lines(batch_lines)

    def once():
        with FreeDosMachine(files, ["CALL RUN.BAT"], upper_memory=upper_memory) as machine:
            return machine.wait_end()
    return with_retries(once)


if "bochs" in CONFIGURATION:
    from bochs_machine import BochsMachine as FreeDosMachine  # noqa: E402,F811
