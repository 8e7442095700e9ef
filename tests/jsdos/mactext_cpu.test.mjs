// MACTEXT in DOSBox-X: the processor check on an 8086 and an 80286, and its
// help screen on a later processor, through redirected output and ERRORLEVEL.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { errorlevelLines, runBatch, dosOutputDir } from "./dos_session.mjs";

const files = { "MACTEXT.EXE": fs.readFileSync(path.join(dosOutputDir, "MACTEXT.EXE")) };

function runOn(cpu) {
  return runBatch({
    emulator: "dosboxx", cpu, extraConf: "[cpu]\ncore=normal",
    files,
    autoexec: errorlevelLines("MACTEXT > T.TXT", "T.RC"),
    collect: ["T.TXT", "T.RC"],
  });
}

for (const cpu of ["8086", "286"]) {
  test(`on an ${cpu} MACTEXT says it needs an 80386 and ends with exit code 1`, async () => {
    const r = await runOn(cpu);
    assert.equal(r["T.TXT"].toString("latin1"), "MACTEXT.EXE needs an 80386 or later.\r\n");
    assert.equal(r["T.RC"].toString().trim(), "1");
  });
}

test("on a 486 MACTEXT prints its help box and ends with exit code 0", async () => {
  const r = await runOn("486");
  const lines = r["T.TXT"].toString("latin1").split("\r\n");
  assert.equal(lines.length, 20);
  assert.equal(lines[19], "");
  assert.ok(lines.slice(0, 19).every((l) => l.length === 74));
  assert.equal(lines[0].charCodeAt(0), 0xC9);
  assert.equal(lines[18].charCodeAt(73), 0xBC);
  assert.equal(r["T.RC"].toString().trim(), "0");
});
