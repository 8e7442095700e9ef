// MACPAD end to end in DOSBox: a macro learned in the pop-up menu at the DOS
// prompt is saved to a file; a fresh machine loads the file when MACPAD is
// installed, and the macro plays.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Key, marker, runSession, dosOutputDir } from "./dos_session.mjs";

const macpad = fs.readFileSync(path.join(dosOutputDir, "MACPAD.EXE"));

// Num Lock on, Scroll Lock and Caps Lock off, straight in the BIOS shift
// flags, so that the test does not depend on the emulator's lock state:
//   mov ax,40h / mov ds,ax / or byte [17h],20h / and byte [17h],0AFh / int 20h
const numLockOn = Buffer.from([0xB8, 0x40, 0x00, 0x8E, 0xD8, 0x80, 0x0E, 0x17, 0x00, 0x20,
  0x80, 0x26, 0x17, 0x00, 0xAF, 0xCD, 0x20]);

// The keys of the macro as the BIOS reports them: "echo ok>A.TXT" and Enter.
const macroText = "echo ok>A.TXT\n";
const scanOf = { e: 0x12, c: 0x2E, h: 0x23, o: 0x18, " ": 0x39, k: 0x25, ">": 0x34, A: 0x1E, ".": 0x34, T: 0x14,
  X: 0x2D, "\n": 0x1C };
const macroKeys = [...macroText].map((c) => (scanOf[c] << 8) | (c === "\n" ? 0x0D : c.charCodeAt(0)));
const F5 = 0x3F00;
// The shell echoes each command line it reads after its prompt.
const commandLine = "C:\\>echo ok>A.TXT";

test("a macro learned in the menu is saved, loaded on a fresh machine and plays", async () => {
  const first = await runSession({
    files: { "MACPAD.EXE": macpad },
    autoexec: ["MACPAD RUN", marker("ready")],
    steps: [
      { waitFor: "ready" },
      { press: Key.letter("m"), with: [Key.leftAlt] },  // the hot key opens the menu
      { press: Key.f5 },                                 // a new trigger: learning starts
      { type: macroText },                               // recorded, and run by the shell
      { waitFor: commandLine },
      { press: Key.digit(2), with: [Key.leftCtrl] },     // ^@ ends learning
      { type: "echo learned\n" },
      { waitFor: "learned" },
      { read: "A.TXT" },
      { type: "MACPAD SMAC.FIL\n" },
      { waitFor: "The macros in memory resident MACPAD.EXE are saved." },
      { read: "MAC.FIL" },
    ],
  });
  assert.equal(first.files["A.TXT"].toString("latin1"), "ok\r\n");
  const saved = first.files["MAC.FIL"];
  assert.equal(saved.length, 350);
  assert.equal(saved.subarray(0, 8).toString("latin1"), "(Z900000");
  assert.equal(saved.readUInt16LE(8), 1);
  assert.equal(saved.readUInt16LE(64), F5);
  const body = [...Array(15).keys()].map((i) => saved.readUInt16LE(320 + 2 * i));
  assert.deepEqual(body, [...macroKeys, 0]);

  const fresh = await runSession({
    files: { "MACPAD.EXE": macpad, "MAC.FIL": saved, "NUMON.COM": numLockOn },
    autoexec: ["MACPAD LMAC.FIL", "NUMON", marker("ready")],
    steps: [
      { waitFor: "ready" },
      { press: Key.f5 },
      { waitFor: commandLine },
      { type: "echo played\n" },
      { waitFor: "played" },
      { read: "A.TXT" },
    ],
  });
  assert.equal(fresh.files["A.TXT"]?.toString("latin1"), "ok\r\n");
});
