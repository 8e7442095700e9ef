"""FreeDOS in Bochs, a second BIOS beside SeaBIOS: Bochs's own rombios and
the LGPL VGA BIOS (Debian: bochs, bochsbios, vgabios), on the X display of
an Xvfb of its own. Keys go in through xdotool as X key events; guest memory
is read through Bochs's debugger, broken into with SIGINT and left running
again; markers come from COM1 as in QEMU, and ENDRUN's end from port E9h.

BochsMachine is a FreeDosMachine (qemu_machine.py) with those ends, so the
scenarios run unchanged: FREEDOS_CONFIG=bochs picks it."""
import array
import fcntl
import os
import re
import select
import shutil
import signal
import subprocess
import termios
import time

import qemu_machine
from qemu_machine import EmulatorFault, read_files

BIOS = "/usr/share/bochs/BIOS-bochs-latest"
VGA_BIOS = "/usr/share/vgabios/vgabios.bin"

# The X key (keysym) of every QEMU key (qcode) the tests press; letters,
# digits and F keys are named alike.
X_KEYS = {"spc": "space", "ret": "Return", "backspace": "BackSpace", "minus": "minus", "equal": "equal",
          "bracket_left": "bracketleft", "bracket_right": "bracketright", "backslash": "backslash",
          "semicolon": "semicolon", "apostrophe": "apostrophe", "comma": "comma", "dot": "period",
          "slash": "slash", "grave_accent": "grave", "shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L",
          "num_lock": "Num_Lock", "scroll_lock": "Scroll_Lock", "caps_lock": "Caps_Lock", "esc": "Escape",
          "tab": "Tab", "up": "Up", "down": "Down", "left": "Left", "right": "Right", "home": "Home",
          "end": "End", "pgup": "Prior", "pgdn": "Next", "insert": "Insert", "delete": "Delete",
          "kp_enter": "KP_Enter", "kp_divide": "KP_Divide"}
X_KEYS.update((f"f{n}", f"F{n}") for n in range(1, 13))


def x_key(qcode):
    return X_KEYS.get(qcode, qcode)


BOCHSRC = """megs: 16
romimage: file={bios}
vgaromimage: file={vga_bios}
floppya: 1_44={image}, status=inserted
boot: floppy
com1: enabled=1, mode=file, dev={serial}
port_e9_hack: enabled=1
display_library: x
clock: sync=none
mouse: enabled=0
speaker: enabled=0
log: {log}
panic: action=fatal
error: action=report
"""


# Bochs's keyboard holds 16 scan codes; it drops what comes while it is full
# (keys that a busy host let pile up as X events) and says so in its log.
KEYS_DROPPED = b"internal keyboard buffer full"


class BochsMachine(qemu_machine.FreeDosMachine):
    def __enter__(self):
        if not (shutil.which("bochs") and shutil.which("Xvfb") and shutil.which("xdotool")):
            raise RuntimeError("Bochs, Xvfb and xdotool are needed: bash scripts/install-deps.sh")
        self.log = open(os.path.join(self.dir, "bochs.err"), "w+b")
        self.xvfb = None
        self.output = b""
        open(self.serial, "wb").close()  # there before Bochs opens it, for wait_marker
        self.bochs_log = os.path.join(self.dir, "bochs.log")
        config = os.path.join(self.dir, "bochsrc")
        with open(config, "w") as f:
            f.write(BOCHSRC.format(bios=BIOS, vga_bios=VGA_BIOS, image=self.image, serial=self.serial,
                                   log=self.bochs_log))
        try:
            self.env = dict(os.environ, DISPLAY=self._start_xvfb())
            self.process = subprocess.Popen(["bochs", "-q", "-f", config], stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=self.log, env=self.env)
            self._until_prompt()
            self._resume()
            self.window = self._xdotool("search", "--sync", "--name", "Bochs").split()[0]
            self._xdotool("windowfocus", "--sync", self.window)
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start_xvfb(self):
        """Starts an Xvfb on a display it chooses itself and gives back its name."""
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp"], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read], [], [], max(0, deadline - time.monotonic()))
            got = os.read(read, 16) if ready else b""
            if not got:
                os.close(read)
                raise EmulatorFault("Xvfb gave no display")
            number += got
        os.close(read)
        return ":" + number.decode().strip()

    def __exit__(self, *exc):
        for process in (self.process, self.xvfb):
            if process and process.poll() is None:
                process.kill()
                process.wait()
        if self.process:
            self.process.stdin.close()
            self.process.stdout.close()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def _alive(self):
        if self.process.poll() is not None:
            raise EmulatorFault(f"Bochs ended early with {self.process.returncode}: {self.messages()}")

    def _xdotool(self, *arguments):
        try:
            done = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, timeout=20)
        except subprocess.TimeoutExpired:
            raise EmulatorFault(f"xdotool {' '.join(arguments)} did not end")
        if done.returncode:
            raise EmulatorFault(f"xdotool {' '.join(arguments)}: {done.stderr.decode(errors='replace')}")
        return done.stdout.decode()

    # The debugger: what Bochs writes on its standard output, and its prompt.
    def _read_output(self, timeout):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        got = os.read(self.process.stdout.fileno(), 1 << 16) if ready else b""
        if ready and not got:
            self._alive()
            raise EmulatorFault("Bochs closed its output")
        self.output += got
        return got

    def _until_prompt(self, timeout=10, start=None):
        """Reads up to the debugger's prompt and gives back what came before
        it, from `start` in the output on (from here on: None)."""
        deadline = time.monotonic() + timeout
        start = len(self.output) if start is None else start
        while True:
            found = re.search(rb"<bochs:\d+> $", self.output[start:])
            if found:
                return self.output[start:start + found.start()]
            self._alive()
            if time.monotonic() > deadline:
                raise EmulatorFault(f"no debugger prompt (Bochs wrote {self.output[-300:]!r})")
            self._read_output(max(0, deadline - time.monotonic()))

    def _debugger(self, line, prompt=True):
        try:
            self.process.stdin.write(line.encode() + b"\n")
            self.process.stdin.flush()
        except OSError as e:
            raise EmulatorFault(f"Bochs's debugger: {e}")
        return self._until_prompt() if prompt else None

    # Keys.
    def press(self, *keys, hold_ms=20):
        """Presses the keys (QEMU's names) together and lets them go."""
        self._xdotool("key", "+".join(x_key(k) for k in keys))

    def key_event(self, key, down):
        self._xdotool("keydown" if down else "keyup", x_key(key))

    # Guest memory: Bochs stops in its debugger for each read.
    def _stop(self):
        """Breaks into the debugger. A SIGINT that comes while Bochs is still
        taking the last "c" is lost, so it is sent again when no prompt
        shows for a while; one that comes while the prompt is up unsettles
        the debugger, so not soon (that, too, ends as an emulator fault)."""
        start = len(self.output)
        for _ in range(5):
            self._alive()
            self.process.send_signal(signal.SIGINT)
            try:
                return self._until_prompt(timeout=2, start=start)
            except EmulatorFault:
                pass
        raise EmulatorFault("Bochs does not stop for its debugger")

    def _resume(self):
        """Lets Bochs run on, and waits until it has read the "c", so that
        the next SIGINT finds it running."""
        self._debugger("c", prompt=False)
        deadline = time.monotonic() + 10
        unread = array.array("i", [0])
        while True:
            fcntl.ioctl(self.process.stdin.fileno(), termios.FIONREAD, unread)
            if not unread[0]:
                return
            self._alive()
            if time.monotonic() > deadline:
                raise EmulatorFault("Bochs's debugger does not take its input")
            time.sleep(0.001)

    def read(self, address, size):
        self._stop()
        out = self._debugger(f"xp /{size}bx {address:#x}")
        self._resume()
        data = bytes(int(byte, 16) for byte in re.findall(rb"\t0x([0-9a-f]{2})", out))
        if len(data) != size:
            raise EmulatorFault(f"Bochs's debugger gave {len(data)} of {size} bytes: {out[-300:]!r}")
        return data

    def _keys_arrived(self):
        """A key Bochs dropped is the emulator's fault, not the guest's answer."""
        if os.path.exists(self.bochs_log):
            with open(self.bochs_log, "rb") as f:
                if KEYS_DROPPED in f.read():
                    raise EmulatorFault("Bochs dropped keys: its keyboard buffer was full")

    def wait_screen(self, condition, what, timeout=30):
        try:
            return super().wait_screen(condition, what, timeout)
        except AssertionError:
            self._keys_arrived()
            raise

    def wait_answer(self, text, what, timeout=None):
        try:
            return super().wait_answer(text, what, timeout)
        except AssertionError:
            self._keys_arrived()
            raise

    def wait_end(self, timeout=60):
        """Waits for ENDRUN's word on port E9h, ends Bochs and gives back
        {NAME: bytes} of the disk's files (Bochs writes each sector to the
        image as the guest writes it)."""
        deadline = time.monotonic() + timeout
        while b"ENDRUN" not in self.output + self.messages().encode():
            self._alive()
            if time.monotonic() > deadline:
                raise EmulatorFault("the run did not end within its bound")
            self._read_output(0.05)
        self.process.kill()
        self.process.wait()
        self._keys_arrived()
        return read_files(self.image, os.path.join(self.dir, "out"))
