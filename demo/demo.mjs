// The headless demo (scripts/demo.sh without a display): DOSBox under Node
// (js-dos, see tests/jsdos), driven with real key events, and each step
// shown as the text of the DOS screen.
//
//   node demo/demo.mjs [BUILD_DIR]      (default: build)
//
// 1. Keys typed while a program is busy: the BIOS keeps 15, PILEUP all.
// 2. A macro taught through MACPAD's menu by a PILEUP key script, and played.
// 3. The macro saved and listed with MACTEXT, beside the sample macro file.
//
// The session is the tests' own (tests/jsdos/dos_session.mjs): it runs in a
// child process, and when the WebAssembly emulator dies or stalls on its own
// it is started again (at most three times). What the guest shows is never a
// reason to try again.
import { fileURLToPath } from "node:url";
import path from "node:path";
import { Key, marker, runSession } from "../tests/jsdos/dos_session.mjs";
import { driveFiles, fromCp437, learnedLine, print, steps as told, teaching, typedAhead } from "./story.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const build = path.resolve(process.argv[2] || path.join(here, "..", "build"));

// The screen's text above the cursor, taken by SCREEN into a file that is
// read when the session ends. Keys typed while a command runs wait for the
// prompt, so only a few moments need a marker on the console: BUSY at work
// and done, and the learned command run by the prompt.
let screens = 0;
const screen = () => ({ type: `SCREEN>S${++screens}.TXT\n` });

// BUSY, with keys typed ahead while it works; Scroll Lock ends the work
// (and goes off again after it: MACPAD plays macros only with it off).
const busy = () => [
  { type: "BUSY\n" },
  { waitFor: "BUSY: working, not reading the keyboard, until Scroll Lock is pressed." },
  { type: `${typedAhead}\n` },
  { press: Key.scrollLock },
  { waitForStart: "BUSY: done, and read " },
  { press: Key.scrollLock },
];

// The whole demo in one session, screen by screen.
const steps = [
  { waitFor: "ready" },
  { type: "cls\n" }, ...busy(), screen(),
  { type: "cls\nPILEUP RUN\n" }, ...busy(), screen(),
  { type: "cls\nMACPAD RUN\n" }, screen(),
  { type: "cls\nPILEUP FTEACH.KEY\n" },
  { waitFor: learnedLine },                       // learned, and run by the prompt
  { press: Key.digit(2), with: [Key.leftCtrl] },  // ^@ ends learning
  { press: Key.numLock },                         // macros play under Num Lock
  { press: Key.f5 },
  { waitFor: learnedLine },                       // the macro typed it again
  { press: Key.numLock },
  { type: "type HI\n" }, screen(),
  { type: "cls\nMACPAD SDEMO.MAC\nMACTEXT DEMO.MAC\nMACTEXT SAMPLE.MAC\n" }, screen(),
  { type: "echo end-of-demo\n" },
  { waitFor: "end-of-demo" },
];
for (let n = 1; n <= screens; n++) steps.push({ read: `S${n}.TXT` });

// Prints a screen's lines, without the blank lines around them.
function show(screen) {
  const lines = fromCp437(screen).split("\r\n");
  while (lines.length && !lines[0].trim()) lines.shift();
  while (lines.length && !lines[lines.length - 1].trim()) lines.pop();
  for (const line of lines) console.log(`    | ${line}`);
  console.log();
}

async function parent() {
  console.log("MACPAD and PILEUP in DOSBox (js-dos under Node), typed with real key events.");
  console.log("Each screen is the text DOSBox showed, from the last CLS down to the cursor.");
  console.log();
  const r = await runSession({ emulator: "dosbox", files: driveFiles(build), autoexec: [marker("ready")], steps, timeoutMs: 60000 });
  // Each screen without its last line, the SCREEN command that took it.
  const [alone, piled, installed, taught, listed] = Array.from({ length: screens }, (_, n) => {
    const text = r.files[`S${n + 1}.TXT`].toString("latin1");
    return text.slice(0, text.lastIndexOf("\r\n", text.length - 3) + 2);
  });

  print(told[0]);
  console.log();
  console.log("   Without PILEUP, the BIOS buffer keeps 15 keys:");
  show(alone);
  console.log("   With PILEUP installed, its 511-key ring keeps them all:");
  show(piled);

  print(told[1]);
  console.log("   MACPAD installed, after PILEUP (the order does not matter):");
  show(installed);
  print(teaching);
  show(taught);

  print(told[2]);
  show(listed);
}

parent().catch((e) => {
  console.error(`demo: ${e.message}`);
  process.exit(1);
});
