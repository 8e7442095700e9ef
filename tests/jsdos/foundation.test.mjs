// Both programs in DOSBox-X: the processor check on an 8086 and an 80286,
// and the help screens on a later processor, through redirected output and
// ERRORLEVEL.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { errorlevelLines, marker, runBatch, runSession, dosOutputDir } from "./dos_session.mjs";

const programs = Object.fromEntries(["MACPAD.EXE", "PILEUP.EXE"].map(
  (name) => [name, fs.readFileSync(path.join(dosOutputDir, name))]));

function runOn(cpu) {
  return runBatch({
    emulator: "dosboxx", cpu, extraConf: "[cpu]\ncore=normal",
    files: programs,
    autoexec: [...errorlevelLines("PILEUP > P.TXT", "P.RC"), ...errorlevelLines("MACPAD > M.TXT", "M.RC")],
    collect: ["P.TXT", "P.RC", "M.TXT", "M.RC"],
  });
}

for (const cpu of ["8086", "286"]) {
  test(`on an ${cpu} both programs say they need an 80386 and end with exit code 1`, async () => {
    const r = await runOn(cpu);
    assert.equal(r["P.TXT"].toString("latin1"), "PILEUP.EXE needs an 80386 or later.\r\n");
    assert.equal(r["M.TXT"].toString("latin1"), "MACPAD.EXE needs an 80386 or later.\r\n");
    assert.equal(r["P.RC"].toString().trim(), "1");
    assert.equal(r["M.RC"].toString().trim(), "1");
  });
}

test("on a 486 both print their help boxes through DOS and end with exit code 0", async () => {
  const r = await runOn("486");
  const lines = r["P.TXT"].toString("latin1").split("\r\n");
  assert.equal(lines.length, 21);
  assert.ok(lines.every((l) => l.length === 74));
  assert.equal(lines[0].charCodeAt(0), 0xC9);
  assert.equal(lines[20].charCodeAt(73), 0xBC);
  const macpad = r["M.TXT"].toString("latin1");
  assert.ok(macpad.endsWith("\xBC\r\n"));
  const macpadLines = macpad.slice(0, -2).split("\r\n");
  assert.equal(macpadLines.length, 21);
  assert.ok(macpadLines.every((l) => l.length === 74));
  assert.ok(macpadLines[1].includes("Bothered by having to type"));
  assert.equal(r["P.RC"].toString().trim(), "0");
  assert.equal(r["M.RC"].toString().trim(), "0");
});

test("keys typed at the prompt reach DOS (the harness's own check)", async () => {
  const r = await runSession({
    emulator: "dosbox",
    autoexec: [marker("at-the-prompt")],  // the shell reads the keys from here on
    steps: [{ waitFor: "at-the-prompt" }, { type: "echo Typed!> HI.TXT\necho typed\n" }, { waitFor: "typed" },
            { read: "HI.TXT" }],
  });
  assert.equal(r.files["HI.TXT"].toString(), "Typed!\r\n");
});
