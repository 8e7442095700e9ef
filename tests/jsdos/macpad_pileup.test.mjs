// MACPAD and PILEUP together in DOSBox, installed in either order, with real
// key events: PILEUP stays On, and a macro learned through the menu (Alt-M)
// plays into the DOS prompt with Num Lock on. The macro is a command that
// appends a line to a file, so the file shows how often it ran.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { DosSession, Key, dosOutputDir, waitForText } from "./dos_session.mjs";

const macpad = fs.readFileSync(path.join(dosOutputDir, "MACPAD.EXE"));
const pileup = fs.readFileSync(path.join(dosOutputDir, "PILEUP.EXE"));
const is = (text) => (got) => got === text;
const installMacpadLater = "MACPAD.EXE must be installed after PILEUP.EXE";

for (const order of [["MACPAD", "PILEUP"], ["PILEUP", "MACPAD"]]) {
  test(`${order.join(" then ")}: a macro learned through the menu plays while PILEUP is On`, async () => {
    const dos = await DosSession.start({
      emulator: "dosbox",
      files: { "MACPAD.EXE": macpad, "PILEUP.EXE": pileup },
      autoexec: [...order.map((name) => `${name} RUN > ${name}.TXT`), "PILEUP ? > STATUS.TXT"],
    });
    try {
      const status = await waitForText(dos, "STATUS.TXT", (got) => got.includes("active"));
      assert.match(status, /This is active/);
      assert.ok(!(await waitForText(dos, "PILEUP.TXT", () => true)).includes(installMacpadLater));

      await dos.type("echo in>IN.TXT\n");              // the prompt reads keys
      assert.equal(await waitForText(dos, "IN.TXT", is("in\r\n")), "in\r\n");

      await dos.press(Key.letter("m"), Key.leftAlt);  // the menu opens
      await dos.press(Key.f5);                         // F5 becomes a trigger: learning
      await dos.type("echo hi>>A.TXT\n");              // 15 keys, recorded and run once
      await dos.press(Key.digit(2), Key.leftCtrl);     // ^@ ends learning
      assert.equal(await waitForText(dos, "A.TXT", is("hi\r\n")), "hi\r\n");

      await dos.press(Key.numLock);
      await dos.press(Key.f5);                         // the macro types the command again
      assert.equal(await waitForText(dos, "A.TXT", is("hi\r\nhi\r\n")), "hi\r\nhi\r\n");
    } finally {
      await dos.stop();
    }
  });
}
