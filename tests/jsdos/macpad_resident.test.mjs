// MACPAD end to end in DOSBox, with real key events: install it, teach it a
// macro through the pop-up menu (Alt-M), and play the macro into a program
// with Num Lock on. The program is the DOS prompt itself, whose key reads
// reach MACPAD through INT 16h: the macro is a command that appends a line
// to a file, so the file shows how often it ran.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Key, learnAndPlayF5, marker, runSession, dosOutputDir } from "./dos_session.mjs";

const macpad = fs.readFileSync(path.join(dosOutputDir, "MACPAD.EXE"));

test("a macro learned through the menu plays into a program with Num Lock on", async () => {
  const r = await runSession({
    emulator: "dosbox",
    files: { "MACPAD.EXE": macpad },
    autoexec: ["MACPAD RUN", marker("ready")],
    steps: [
      { waitFor: "ready" },
      ...learnAndPlayF5,

      { press: Key.numLock },                            // off: F5 plays nothing
      { press: Key.f5 },
      { type: "echo ok>B.TXT\n" },
      { waitFor: "C:\\>echo ok>B.TXT" },
      { type: "echo unlocked\n" },
      { waitFor: "unlocked" },
      { read: "A.TXT", as: "unlocked" },
      { read: "B.TXT" },
    ],
  });
  assert.equal(r.files.learned.toString("latin1"), "hi\r\n");
  assert.equal(r.files.played.toString("latin1"), "hi\r\nhi\r\n");
  assert.equal(r.files.unlocked.toString("latin1"), "hi\r\nhi\r\n");
  assert.equal(r.files["B.TXT"].toString("latin1"), "ok\r\n");
});
