// Output redirected to a file is complete while the machine runs: both
// programs close the handles they inherited before they stay resident, so
// DOS closes the file when the shell closes its own handle. Read right after
// the installs, with the copies still in memory.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { marker, runSession, dosOutputDir } from "./dos_session.mjs";

const programs = Object.fromEntries(["MACPAD.EXE", "PILEUP.EXE"].map(
  (name) => [name, fs.readFileSync(path.join(dosOutputDir, name))]));

test("the banners of PILEUP RUN > FILE and MACPAD RUN > FILE are in their files while both stay", async () => {
  const r = await runSession({
    emulator: "dosbox",
    files: programs,
    autoexec: ["PILEUP RUN > PLOG.TXT", "MACPAD RUN > MLOG.TXT", marker("installed"), "PILEUP ?"],
    steps: [{ waitFor: "installed" }, { read: "PLOG.TXT" }, { read: "MLOG.TXT" },
            { waitFor: "This is active, 511 chrs but no beeping." }],
  });
  for (const [file, program] of [["PLOG.TXT", "PILEUP"], ["MLOG.TXT", "MACPAD"]]) {
    const lines = r.files[file].toString("latin1").split("\r\n");
    assert.equal(lines.length, 13, file);  // 11 lines of the box, an empty line, nothing after
    assert.ok(lines[0].includes(`${program}\xCDis\xCDin\xCDmemory.`), file);
    assert.ok(lines.slice(0, 11).every((l) => l.length === 62), file);
  }
});
