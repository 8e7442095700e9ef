// How deep MACPAD's resident stack goes on DOSBox's BIOS, with real key
// events: STKMARK fills the resident copy's stack with a pattern; the test
// opens the menu, learns a macro past its 15 keys (each further key beeps),
// plays it into the menu (its first key becomes a trigger to learn, the
// rest runs a command), has the menu read the trigger with a key waiting
// behind it (a beep inside the menu's key read; the trigger then asks
// whether to keep it), and STKMARK reads how far the pattern was
// overwritten. The stack kept must be at least twice that.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { DosSession, Key, dosOutputDir } from "./dos_session.mjs";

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

async function exercise(files) {
  const dos = await DosSession.start({
    emulator: "dosbox", files, autoexec: ["MACPAD RUN > NUL", "STKMARK F", "ECHO x> READY.TXT"],
  });
  try {
    await dos.waitForFile("READY.TXT");
    await dos.press(Key.letter("m"), Key.leftAlt);  // the menu
    await dos.press(Key.f5);                         // learning F5
    await dos.type("recho z>Z.TXT\nabcd");          // 18 keys: the last three beep
    await dos.press(Key.digit(2), Key.leftCtrl);
    await dos.type("\b\b\b\b");
    await dos.press(Key.numLock);
    await dos.press(Key.letter("m"), Key.leftAlt);
    await dos.press(Key.f5);                         // into the menu: "r" is learnt, the command runs
    await dos.waitForFile("Z.TXT");
    await dos.press(Key.digit(2), Key.leftCtrl);
    await dos.type("\b");
    // Typed while KEYWAIT is busy: the menu reads F5 with "k" behind it.
    await dos.type("KEYWAIT L\n");
    await dos.press(Key.letter("m"), Key.leftAlt);
    await dos.press(Key.f5);
    await dos.type("k");
    await dos.press(Key.scrollLock);
    await dos.press(Key.digit(2), Key.leftCtrl);
    await dos.type("echo k>K.TXT\n");              // Num Lock stays on until the menu is done
    await dos.waitForFile("K.TXT");
    await dos.press(Key.numLock);
    await dos.type("STKMARK R > STACK.TXT\nMACPAD SALL.MAC\n");
    return [await dos.waitForFile("ALL.MAC"), await dos.waitForFile("STACK.TXT")];
  } finally {
    await dos.stop();
  }
}

test("the resident stack kept is at least twice its deepest use on DOSBox's BIOS", async () => {
  const [offset, size] = residentStack();
  const files = { "MACPAD.EXE": fs.readFileSync(path.join(dosOutputDir, "MACPAD.EXE")), "STKMARK.COM": stkmark(offset, size),
                  "KEYWAIT.COM": fs.readFileSync(path.join(toolsDir, "KEYWAIT.COM")) };
  // A session that stalls (a file that does not come) or whose emulator
  // dies is the emulator's fault and starts again; the answers are checked
  // only after it.
  let table, stack, fault;
  for (let attempt = 0; attempt < 3 && !table; attempt++) {
    try {
      [table, stack] = await exercise(files);
    } catch (e) {
      fault = e;
      console.log(`emulator fault, attempt ${attempt + 1} of 3: ${e.message}`);
    }
  }
  if (!table) throw fault;
  assert.deepEqual([table.readUInt16LE(64), table.readUInt16LE(66)], [F5, R], "the macro played into the menu");
  const deepest = size - parseInt(stack.toString("latin1").trim(), 16);
  console.log(`DOSBox's BIOS (js-dos): deepest use of the resident stack ${deepest} of ${size} bytes`);
  assert.ok(deepest > 0);
  assert.ok(size >= 2 * deepest, `${size} bytes kept, ${deepest} used`);
});
