// MACPAD end to end in DOSBox: a macro learned in the pop-up menu at the DOS
// prompt is saved to a file; a fresh machine loads the file when MACPAD is
// installed, and the macro plays.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { DosSession, Key, dosOutputDir } from "./dos_session.mjs";

const macpad = fs.readFileSync(path.join(dosOutputDir, "MACPAD.EXE"));

// Num Lock on, Scroll Lock and Caps Lock off, straight in the BIOS shift
// flags, so that the test does not depend on the emulator's lock state:
//   mov ax,40h / mov ds,ax / or byte [17h],20h / and byte [17h],0AFh / int 20h
const numLockOn = Buffer.from([0xB8, 0x40, 0x00, 0x8E, 0xD8, 0x80, 0x0E, 0x17, 0x00, 0x20,
  0x80, 0x26, 0x17, 0x00, 0xAF, 0xCD, 0x20]);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The keys of the macro as the BIOS reports them: "echo ok>A.TXT" and Enter.
const macroText = "echo ok>A.TXT\n";
const scanOf = { e: 0x12, c: 0x2E, h: 0x23, o: 0x18, " ": 0x39, k: 0x25, ">": 0x34, A: 0x1E, ".": 0x34, T: 0x14,
  X: 0x2D, "\n": 0x1C };
const macroKeys = [...macroText].map((c) => (scanOf[c] << 8) | (c === "\n" ? 0x0D : c.charCodeAt(0)));
const F5 = 0x3F00;

async function session(files, autoexec) {
  const dos = await DosSession.start({ files, autoexec: [...autoexec, "ECHO ready> READY.TXT"] });
  await dos.waitForFile("READY.TXT", 60000);
  await sleep(500);
  return dos;
}

test("a macro learned in the menu is saved, loaded on a fresh machine and plays", async () => {
  let saved;
  const first = await session({ "MACPAD.EXE": macpad }, ["MACPAD RUN"]);
  try {
    await first.press(Key.letter("m"), Key.leftAlt);  // the hot key opens the menu
    await sleep(300);
    await first.press(Key.f5);                          // a new trigger: learning starts
    await first.type(macroText);                        // recorded, and run by the shell
    assert.equal((await first.waitForFile("A.TXT")).toString("latin1"), "ok\r\n");
    await first.press(Key.digit(2), Key.leftCtrl);      // ^@ ends learning
    await first.type("MACPAD SMAC.FIL\n");
    saved = await first.waitForFile("MAC.FIL");
  } finally {
    await first.stop();
  }

  assert.equal(saved.length, 350);
  assert.equal(saved.subarray(0, 8).toString("latin1"), "(Z900000");
  assert.equal(saved.readUInt16LE(8), 1);
  assert.equal(saved.readUInt16LE(64), F5);
  const body = [...Array(15).keys()].map((i) => saved.readUInt16LE(320 + 2 * i));
  assert.deepEqual(body, [...macroKeys, 0]);

  const fresh = await session({ "MACPAD.EXE": macpad, "MAC.FIL": saved, "NUMON.COM": numLockOn },
    ["MACPAD LMAC.FIL", "NUMON"]);
  try {
    await fresh.press(Key.f5);
    assert.equal((await fresh.waitForFile("A.TXT")).toString("latin1"), "ok\r\n");
  } finally {
    await fresh.stop();
  }
});
