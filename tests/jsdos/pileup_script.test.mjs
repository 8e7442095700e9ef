// A key script handed to a resident PILEUP types a DOS command at the
// prompt of the shell that reads next.
import { test } from "node:test";
import assert from "node:assert/strict";
import { DosSession } from "./dos_session.mjs";
import { pileup } from "./pileup_session.mjs";

test("a key script handed over types a command whose file appears", async () => {
  const dos = await DosSession.start({
    emulator: "dosbox",
    files: { "PILEUP.EXE": pileup, "KEYS.TXT": Buffer.from("echo hi>X.TXT<nt>\r\nexit<nt>") },
    autoexec: ["PILEUP RUN > BANNER.TXT", "PILEUP FKEYS.TXT > HANDED.TXT", "COMMAND", "ECHO done> DONE.TXT"],
  });
  try {
    await dos.waitForFile("DONE.TXT", 60000);
    assert.equal((await dos.waitForFile("HANDED.TXT")).toString("latin1"), "Macro running.\r\n");
    assert.equal((await dos.waitForFile("X.TXT")).toString("latin1"), "hi\r\n");
  } finally {
    await dos.stop();
  }
});
