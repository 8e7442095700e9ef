// How deep MACPAD's resident stack goes on DOSBox's BIOS, with real key
// events: STKMARK fills the resident copy's stack with a pattern; the test
// opens the menu, learns a macro past its 15 keys (each further key beeps),
// plays it into the menu (its first key becomes a trigger to learn, the
// rest runs a command), has the menu read the trigger with a key waiting
// behind it (a beep inside the menu's key read; the trigger then asks
// whether to keep it), and STKMARK reads how far the pattern was
// overwritten. The stack kept must be at least twice that.
//
// (Written for the session harness of the conventions branch: the retry of
// an emulator that dies or stalls is runSession's; a wrong answer is not
// retried.)
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Key, marker, runSession, dosOutputDir } from "./dos_session.mjs";

const toolsDir = process.env.DOS_TOOLS_DIR;
const F5 = 0x3f00, R = 0x1372;

// Offset and size of the resident stack in MACPAD's segment, from the map.
function residentStack() {
  const map = fs.readFileSync(path.join(dosOutputDir, "MACPAD.MAP"), "latin1");
  const at = (name) => parseInt(map.match(new RegExp(`^\\s+0x([0-9a-f]+)\\s+${name}\\b`, "m"))[1], 16);
  return [at("resident_stack"), at("resident_stack_top") - at("resident_stack")];
}

function stkmark(offset, size) {
  const tool = Buffer.from(fs.readFileSync(path.join(toolsDir, "STKMARK.COM")));
  tool.writeUInt16LE(offset, 3);
  tool.writeUInt16LE(size, 5);
  return tool;
}

const ctrl2 = { press: Key.digit(2), with: [Key.leftCtrl] };
const hotKey = { press: Key.letter("m"), with: [Key.leftAlt] };

test("the resident stack kept is at least twice its deepest use on DOSBox's BIOS", async () => {
  const [offset, size] = residentStack();
  const r = await runSession({
    emulator: "dosbox",
    files: { "MACPAD.EXE": fs.readFileSync(path.join(dosOutputDir, "MACPAD.EXE")), "STKMARK.COM": stkmark(offset, size),
             "KEYWAIT.COM": fs.readFileSync(path.join(toolsDir, "KEYWAIT.COM")) },
    autoexec: ["MACPAD RUN > NUL", "STKMARK F", marker("ready")],
    steps: [
      { waitFor: "ready" },
      hotKey,                                   // the menu
      { press: Key.f5 },                        // learning F5
      { type: "recho z>Z.TXT\nabcd" },          // 18 keys: the last three beep
      ctrl2,
      { type: "\b\b\b\b" },
      { press: Key.numLock },
      hotKey,
      { press: Key.f5 },                        // into the menu: "r" is learnt, the command runs
      { waitFor: "C:\\>echo z>Z.TXT" },
      ctrl2,
      { type: "\b" },
      // Typed while KEYWAIT is busy: the menu reads F5 with "k" behind it.
      { type: "KEYWAIT L\n" },
      hotKey,
      { press: Key.f5 },
      { type: "k" },
      { press: Key.scrollLock },
      ctrl2,
      { type: "echo k>K.TXT\n" },               // Num Lock stays on until the menu is done
      { waitFor: "C:\\>echo k>K.TXT" },
      { press: Key.numLock },
      { type: "STKMARK R > STACK.TXT\nMACPAD SALL.MAC\n" },
      { waitFor: "The macros in memory resident MACPAD.EXE are saved." },
      { read: "ALL.MAC" },
      { read: "STACK.TXT" },
    ],
  });
  const table = r.files["ALL.MAC"], stack = r.files["STACK.TXT"];
  assert.deepEqual([table.readUInt16LE(64), table.readUInt16LE(66)], [F5, R], "the macro played into the menu");
  const deepest = size - parseInt(stack.toString("latin1").trim(), 16);
  console.log(`DOSBox's BIOS (js-dos): deepest use of the resident stack ${deepest} of ${size} bytes`);
  assert.ok(deepest > 0);
  assert.ok(size >= 2 * deepest, `${size} bytes kept, ${deepest} used`);
});
