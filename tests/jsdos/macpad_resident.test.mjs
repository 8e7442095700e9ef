// MACPAD end to end in DOSBox, with real key events: install it, teach it a
// macro through the pop-up menu (Alt-M), and play the macro into a program
// with Num Lock on. The program is the DOS prompt itself, whose key reads
// reach MACPAD through INT 16h: the macro is a command that appends a line
// to a file, so the file shows how often it ran.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { DosSession, Key, dosOutputDir, waitForText } from "./dos_session.mjs";

const macpad = fs.readFileSync(path.join(dosOutputDir, "MACPAD.EXE"));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const is = (text) => (got) => got === text;

test("a macro learned through the menu plays into a program with Num Lock on", async () => {
  const dos = await DosSession.start({
    emulator: "dosbox",
    files: { "MACPAD.EXE": macpad },
    autoexec: ["MACPAD RUN", "ECHO in> IN.TXT"],
  });
  try {
    await waitForText(dos, "IN.TXT", is("in\r\n"));
    await sleep(1000);  // at the prompt
    await dos.press(Key.letter("m"), Key.leftAlt);  // the menu opens
    await sleep(300);
    await dos.press(Key.f5);                         // F5 becomes a trigger: learning
    await dos.type("echo hi>>A.TXT\n");              // 15 keys, recorded and run once
    await dos.press(Key.digit(2), Key.leftCtrl);     // ^@ ends learning
    assert.equal(await waitForText(dos, "A.TXT", is("hi\r\n")), "hi\r\n");

    await dos.press(Key.numLock);
    await sleep(300);
    await dos.press(Key.f5);                         // the macro types the command again
    assert.equal(await waitForText(dos, "A.TXT", is("hi\r\nhi\r\n")), "hi\r\nhi\r\n");

    await dos.press(Key.numLock);                    // off: F5 plays nothing
    await sleep(300);
    await dos.press(Key.f5);
    await dos.type("echo ok>B.TXT\n");
    assert.equal(await waitForText(dos, "B.TXT", is("ok\r\n")), "ok\r\n");
    assert.equal(await waitForText(dos, "A.TXT", is("hi\r\nhi\r\n")), "hi\r\nhi\r\n");
  } finally {
    await dos.stop();
  }
});
