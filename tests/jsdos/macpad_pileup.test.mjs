// MACPAD and PILEUP together in DOSBox, installed in either order, with real
// key events: PILEUP stays On, and a macro learned through the menu (Alt-M)
// plays into the DOS prompt with Num Lock on. The macro is a command that
// appends a line to a file, so the file shows how often it ran. A macro
// loaded from a file comes ahead of the keys typed after its trigger.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Key, learnAndPlayF5, marker, runSession, dosOutputDir } from "./dos_session.mjs";
import { busy } from "./pileup_session.mjs";

const macpad = fs.readFileSync(path.join(dosOutputDir, "MACPAD.EXE"));
const pileup = fs.readFileSync(path.join(dosOutputDir, "PILEUP.EXE"));
const installMacpadLater = "MACPAD.EXE must be installed after PILEUP.EXE";

for (const order of [["MACPAD", "PILEUP"], ["PILEUP", "MACPAD"]]) {
  test(`${order.join(" then ")}: a macro learned through the menu plays while PILEUP is On`, async () => {
    const r = await runSession({
      emulator: "dosbox",
      files: { "MACPAD.EXE": macpad, "PILEUP.EXE": pileup },
      autoexec: [...order.map((name) => `${name} RUN > ${name}.TXT`), "PILEUP ? > STATUS.TXT", marker("ready")],
      steps: [
        { waitFor: "ready" },
        { read: "STATUS.TXT" },
        { read: "PILEUP.TXT" },
        ...learnAndPlayF5,
      ],
    });
    assert.match(r.files["STATUS.TXT"].toString("latin1"), /This is active/);
    assert.ok(!r.files["PILEUP.TXT"].toString("latin1").includes(installMacpadLater));
    assert.equal(r.files.learned.toString("latin1"), "hi\r\n");
    assert.equal(r.files.played.toString("latin1"), "hi\r\nhi\r\n");
  });
}

// A macro file of one macro: F5 types "echo " and then the hot key. Its
// first 64 bytes (signature, count, reserved block) are the sample file's,
// with the count 1.
function echoThenHotKeyFile() {
  const file = Buffer.alloc(320 + 30);
  fs.readFileSync(path.join(dosOutputDir, "SAMPLE.MAC")).copy(file, 0, 0, 64);
  file.writeUInt16LE(1, 8);
  file.writeUInt16LE(0x3F00, 64);  // F5
  [0x1265, 0x2E63, 0x2368, 0x186F, 0x3920, 0x3200].forEach((key, i) => file.writeUInt16LE(key, 320 + 2 * i));
  return file;
}

// F5 and a command line typed ahead while a program runs without reading
// the keyboard: once the shell reads, the macro's keys come right after
// F5, ahead of the line, and its hot key is only a key, so the shell runs
// "echo x>OUT.TXT".
test("a macro goes ahead of the keys typed after its trigger in PILEUP's ring", async () => {
  const r = await runSession({
    emulator: "dosbox",
    files: { "MACPAD.EXE": macpad, "PILEUP.EXE": pileup, "BUSY.COM": busy, "F5.MAC": echoThenHotKeyFile() },
    autoexec: [
      "PILEUP RUN > PILEUP.TXT", "MACPAD RUN > MACPAD.TXT", "MACPAD LF5.MAC > LOAD.TXT",
      marker("busy"), "BUSY", "COMMAND", marker("done"),
    ],
    steps: [
      { waitFor: "busy" },
      { press: Key.numLock },
      { press: Key.f5 },
      { type: "x>OUT.TXT\nexit\n" },
      { waitFor: "done" },
      { read: "OUT.TXT" },
    ],
  });
  assert.equal(r.files["OUT.TXT"].toString("latin1"), "x\r\n");
});
