// The keys of the 101-key keyboard that the 84-key one lacks, pressed as
// real key events in DOSBox and read by a program with INT 16h function
// 00h and with 10h (READKEYS): with PILEUP On the program gets the very
// words that DOSBox's BIOS gives it alone. The keys are those of
// tests/data/enhanced_keys.json.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Key, marker, runSession, dosOutputDir } from "./dos_session.mjs";

const toolsDir = process.env.DOS_TOOLS_DIR;
const keys = JSON.parse(fs.readFileSync(new URL("../data/enhanced_keys.json", import.meta.url))).keys;

async function wordsRead(withPileup, fn) {
  const r = await runSession({
    files: {
      "PILEUP.EXE": fs.readFileSync(path.join(dosOutputDir, "PILEUP.EXE")),
      "READKEYS.COM": fs.readFileSync(path.join(toolsDir, "READKEYS.COM")),
    },
    autoexec: [
      ...(withPileup ? ["PILEUP RUN > NUL"] : []),
      marker("reading"), `READKEYS ${fn}`, marker("done"),
    ],
    steps: [
      { waitFor: "reading" },
      ...keys.map((k) => ({ press: k.glfw, with: k.shift ? [Key.leftShift] : [] })),
      { press: Key.letter("z") },
      { waitFor: "done" },
      { read: "KEYS.BIN" },
    ],
  });
  const bytes = r.files["KEYS.BIN"];
  const words = [];
  for (let i = 0; i + 1 < bytes.length; i += 2) words.push(bytes.readUInt16LE(i).toString(16).padStart(4, "0"));
  return words;
}

for (const fn of ["0", "10"]) {
  test(`function ${fn}h gives the same words with PILEUP as without`, async () => {
    const bios = await wordsRead(false, fn);
    const pileup = await wordsRead(true, fn);
    console.log(`function ${fn}h, the BIOS alone: ${bios.join(" ")}`);
    console.log(`function ${fn}h, PILEUP:         ${pileup.join(" ")}`);
    assert.equal(bios.at(-1), "2c7a", "the run ends with z");
    assert.ok(bios.length > 10, "the keys arrived");
    assert.deepEqual(pileup, bios);
  });
}
