// MACPAD and PILEUP together in DOSBox, installed in either order, with real
// key events: PILEUP stays On, and a macro learned through the menu (Alt-M)
// plays into the DOS prompt with Num Lock on. The macro is a command that
// appends a line to a file, so the file shows how often it ran.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { learnAndPlayF5, marker, runSession, dosOutputDir } from "./dos_session.mjs";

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
