// A key script handed to a resident PILEUP types a DOS command at the
// prompt of the shell that reads next.
import { test } from "node:test";
import assert from "node:assert/strict";
import { runBatch } from "./dos_session.mjs";
import { pileup } from "./pileup_session.mjs";

test("a key script handed over types a command whose file appears", async () => {
  const files = await runBatch({
    emulator: "dosbox",
    files: { "PILEUP.EXE": pileup, "KEYS.TXT": Buffer.from("echo hi>X.TXT<nt>\r\nexit<nt>") },
    autoexec: ["PILEUP RUN > BANNER.TXT", "PILEUP FKEYS.TXT > HANDED.TXT", "COMMAND"],
    collect: ["HANDED.TXT", "X.TXT"],
  });
  assert.equal(files["HANDED.TXT"].toString("latin1"), "Macro running.\r\n");
  assert.equal(files["X.TXT"].toString("latin1"), "hi\r\n");
});
