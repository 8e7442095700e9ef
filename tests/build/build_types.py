"""Every build type gives the same DOS executables, byte for byte: the DOS
objects get their own flags alone, whatever the host build's type or the
environment's CXXFLAGS add. Configures the project once per case into a
scratch folder of its own (tests off), builds only the DOS executables, all
cases at once, and compares each with the one this build made.

    build_types.py CMAKE SOURCE_DIR SCRATCH_DIR DOS_OUTPUT_DIR GENERATOR CC CXX"""
import concurrent.futures
import os
import subprocess
import sys

CMAKE, SOURCE_DIR, SCRATCH_DIR, DOS_OUTPUT_DIR, GENERATOR, CC, CXX = sys.argv[1:8]
EXECUTABLES = ("MACPAD.EXE", "PILEUP.EXE", "MACTEXT.EXE")
TARGETS = ("macpad_exe", "pileup_exe", "mactext_exe")
# Folder: (build type, CXXFLAGS). "None" with hardening flags of the kind a
# distribution's packaging hands every build (-fcf-protection puts ENDBR32
# in front of each routine): a DOS object must get none of them.
CASES = {
    "debug": ("Debug", ""),
    "release": ("Release", ""),
    "relwithdebinfo": ("RelWithDebInfo", ""),
    "minsizerel": ("MinSizeRel", ""),
    "default": (None, ""),
    "none-packaging": ("None", "-g -O2 -fstack-protector-strong -fstack-clash-protection -fcf-protection -mno-omit-leaf-frame-pointer"),
}


def build(folder, build_type, cxxflags):
    binary = os.path.join(SCRATCH_DIR, folder)
    configure = [CMAKE, "-S", SOURCE_DIR, "-B", binary, "-G", GENERATOR, "-DBUILD_TESTING=OFF",
                 f"-DCMAKE_C_COMPILER={CC}", f"-DCMAKE_CXX_COMPILER={CXX}",
                 # What CXXFLAGS give a first configure, given again on every one.
                 f"-DCMAKE_CXX_FLAGS={cxxflags}"]
    if build_type is not None:
        configure.append(f"-DCMAKE_BUILD_TYPE={build_type}")
    for command in (configure, [CMAKE, "--build", binary, "-j2", "--target", *TARGETS]):
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode:
            return [f"{folder}: {' '.join(command[1:3])} failed:\n{done.stdout[-3000:]}{done.stderr[-3000:]}"]
    faults = []
    for name in EXECUTABLES:
        with open(os.path.join(DOS_OUTPUT_DIR, name), "rb") as f:
            expected = f.read()
        with open(os.path.join(binary, "dos", name), "rb") as f:
            made = f.read()
        if made != expected:
            first = next((i for i, (a, b) in enumerate(zip(made, expected)) if a != b), min(len(made), len(expected)))
            faults.append(f"{folder}: {name} differs from this build's from byte {first:#x} "
                          f"({len(made)} bytes against {len(expected)})")
    return faults


def main():
    with concurrent.futures.ThreadPoolExecutor(len(CASES)) as pool:
        results = list(pool.map(lambda case: build(case[0], *case[1]), CASES.items()))
    faults = [line for found in results for line in found]
    for line in faults:
        print(line)
    if not faults:
        print(f"{len(CASES)} build types: {', '.join(EXECUTABLES)} the same, byte for byte")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
