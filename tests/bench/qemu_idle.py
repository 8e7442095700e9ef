"""The host's side of a DOS machine that waits for a key: FreeDOS on SeaBIOS
in QEMU (TCG), READKEYS.COM waiting in INT 16h 00h, once with the BIOS alone
and once with PILEUP resident. For the same stretch of wall time after
READKEYS's marker, the host processor time the QEMU process took (from
/proc), and the ratio of the two. A measurement, not a
test: it prints its figures and fails only when a machine does not get as
far as the wait or does not end when the key comes.

    python3 tests/bench/qemu_idle.py [seconds]      (5 unless told)

It finds the build's folders and the FreeDOS floppy where the tests do
(DOS_OUTPUT_DIR, DOS_TOOLS_DIR, FREEDOS_IMAGE, else the build's folders and
the floppy its configuration names)."""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(os.path.dirname(HERE))
os.environ.setdefault("DOS_OUTPUT_DIR", os.path.join(PROJECT, "build", "dos"))
os.environ.setdefault("DOS_TOOLS_DIR", os.path.join(PROJECT, "build", "dostools"))


def configured_image():
    """The floppy the build was configured with, else the default place."""
    try:
        with open(os.path.join(PROJECT, "build", "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith("FREEDOS_IMAGE:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return os.path.join(os.path.dirname(PROJECT), "shared", "freedos", "FD144.IMG")


os.environ.setdefault("FREEDOS_IMAGE", configured_image())
sys.path.insert(0, os.path.join(PROJECT, "tests", "freedos"))

import qemu_machine  # noqa: E402  (after the environment it reads at import)


def processor_seconds(pid):
    """The time the process, all its threads, has run on a host processor so
    far: from the scheduler's count in nanoseconds where the kernel keeps
    one, else from the user and system time in clock ticks."""
    try:
        total = 0
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        return total / 1e9
    except (OSError, ValueError, IndexError):
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        # After the command's closing parenthesis: state is field 3, utime 14, stime 15.
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def waiting(with_pileup, seconds):
    """Host processor seconds per wall second while READKEYS waits."""
    files = {"READKEYS.COM": qemu_machine.host_file(os.path.join(qemu_machine.TOOLS_DIR, "READKEYS.COM"))}
    autoexec = ["READKEYS 0"]
    if with_pileup:
        files["PILEUP.EXE"] = qemu_machine.host_file(os.path.join(os.environ["DOS_OUTPUT_DIR"], "PILEUP.EXE"))
        autoexec.insert(0, "PILEUP RUN > NUL")

    def once():
        with qemu_machine.FreeDosMachine(files, autoexec, marker_timeout=60) as machine:
            machine.wait_marker("reading")
            pid = machine.process.pid
            used, began = processor_seconds(pid), time.monotonic()
            time.sleep(seconds)
            used, wall = processor_seconds(pid) - used, time.monotonic() - began
            machine.press("z")  # READKEYS ends on its "z", and AUTOEXEC's ENDRUN ends the run
            machine.wait_end()
            return used / wall
    return qemu_machine.with_retries(once)


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 5.0
    if not os.path.isfile(qemu_machine.IMAGE):
        print(f"QEMU idle measurement skipped: no FreeDOS boot floppy at {qemu_machine.IMAGE}")
        return 0
    alone = waiting(False, seconds)
    with_pileup = waiting(True, seconds)
    print(f"FreeDOS in QEMU waiting in INT 16h 00h for {seconds:g} s of wall time:"
          f" host processor time per second")
    print(f"  BIOS alone: {alone:.4f}")
    print(f"  PILEUP:     {with_pileup:.4f}")
    ratio = with_pileup / alone if alone > 0 else float("inf")
    print(f"  PILEUP / BIOS alone: {ratio:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
