// Runs the headless demo as scripts/demo.sh does and checks the lines that
// carry its point: 15 keys kept without PILEUP and all with it, a macro
// learned and played, its listing.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { fileURLToPath } from "node:url";
import path from "node:path";

const demo = fileURLToPath(new URL("../../demo/demo.mjs", import.meta.url));

test("the demo shows type-ahead kept, a macro taught and played, and its listing", async () => {
  const output = await new Promise((resolve, reject) => {
    execFile(process.execPath, [demo, process.env.DEMO_BUILD_DIR || path.join(path.dirname(demo), "..", "build")],
             { maxBuffer: 1 << 20 }, (error, stdout, stderr) => {
               if (error) reject(new Error(`${error.message}\n${stderr}`));
               else resolve(stdout);
             });
  });
  const screens = output.split(/^\d\. /m);
  assert.equal(screens.length, 4, output);
  const [, typeAhead, macro, listing] = screens;
  const read = [...typeAhead.matchAll(/\| BUSY: done, and read (.*)$/gm)].map((m) => m[1]);
  assert.deepEqual(read, ["15 keys: The quick brown",
                          "44 keys: The quick brown fox jumps over the lazy dog<nt>"], output);
  assert.match(macro, /\| ╔═+MACPAD═is═in═memory\./, output);
  assert.match(macro, /\| Macro running\.\n/, output);
  assert.equal(macro.match(/\| C:\\>echo Hello>>HI\n/g)?.length, 2, output);
  assert.match(macro, /\| C:\\>type HI\n {4}\| Hello\n {4}\| Hello\n/, output);
  assert.match(listing, /\| C:\\>MACTEXT DEMO\.MAC\n {4}\| <f5> = echo<sp>Hello>>HI<nt>\n/, output);
  assert.match(listing, /\| <&f2> = Kind<sp>regards,<nt>\n/, output);
});
