"""The branch coverage that one fuzz harness reached, for scripts/fuzz.sh's
summary: one line per source file of the project (the harnesses and their
models left out) that has branches, with the lines of the branches that
went only one way or none.

    coverage.py LLVM_COV BINARY PROFDATA SOURCE_DIR

BINARY is the harness built for coverage, PROFDATA what its run over the
inputs recorded (llvm-profdata merge)."""
import json
import os
import subprocess
import sys

LLVM_COV, BINARY, PROFDATA, SOURCE_DIR = sys.argv[1:5]


def main():
    exported = subprocess.run([LLVM_COV, "export", BINARY, f"-instr-profile={PROFDATA}",
                               r"-ignore-filename-regex=(^|/)tests/|^/usr/"],
                              check=True, capture_output=True, text=True).stdout
    for f in json.loads(exported)["data"][0]["files"]:
        summary = f["summary"]["branches"]
        if not summary["count"]:
            continue
        name = os.path.relpath(f["filename"], SOURCE_DIR)
        # A branch region: line, column, end line, end column, times true,
        # times false, ...; each way not taken is one branch missed.
        missed = sorted({b[0] for b in f["branches"] if b[4] == 0 or b[5] == 0})
        line = f"  {name}: {summary['covered']} of {summary['count']} branches taken"
        if missed:
            line += f" (not every way at line{'s' if len(missed) > 1 else ''} " + ", ".join(map(str, missed)) + ")"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
