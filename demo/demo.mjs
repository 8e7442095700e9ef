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
// The session runs in a child process: the WebAssembly emulator now and then
// dies or stalls on its own, and the session is then started again (at most
// three times). What the guest shows is never a reason to try again.
import { fork } from "node:child_process";
import { fileURLToPath } from "node:url";
import fs from "node:fs";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
// The session's child process is told the build folder after "--session".
const inSession = process.argv[2] === "--session";
const build = path.resolve(process.argv[inSession ? 3 : 2] || path.join(here, "..", "build"));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Typed while BUSY works: 43 characters and Enter, far more than the BIOS's 15.
const typedAhead = "The quick brown fox jumps over the lazy dog";
// The key script that teaches MACPAD a macro through its menu: Alt-M opens
// the menu, F5 becomes the trigger, and the 15 keys after it are learned
// (and run by the prompt as they are learned). A key script cannot type ^@
// (0300h: no name gives it, and a zero byte ends a script), so the demo
// presses Ctrl-2 itself to end learning.
const teachingScript = "<&m><f5>echo Hello>>HI<nt>";

function files() {
  const read = (dir, name) => fs.readFileSync(path.join(build, dir, name));
  return {
    "PILEUP.EXE": read("dos", "PILEUP.EXE"), "MACPAD.EXE": read("dos", "MACPAD.EXE"),
    "MACTEXT.EXE": read("dos", "MACTEXT.EXE"), "SAMPLE.MAC": read("dos", "SAMPLE.MAC"),
    "BUSY.COM": read("demo", "BUSY.COM"), "SCREEN.COM": read("demo", "SCREEN.COM"),
    "TEACH.KEY": Buffer.from(teachingScript),
  };
}

// ---- inside the child process: the DOS session ----

class Demo {
  constructor(dos) {
    this.dos = dos;
    this.screens = 0;
  }

  async exists(name) {
    return (await this.dos.files()).has(name);
  }

  async until(test, what, timeoutMs = 60000) {
    const deadline = Date.now() + timeoutMs;
    while (!(await test())) {
      if (Date.now() > deadline) throw new Error(`stalled waiting for ${what}`);
      await sleep(100);
    }
  }

  // The screen's text above the cursor, without the line of the SCREEN
  // command that took it.
  async screen() {
    const name = `S${++this.screens}.TXT`;
    await this.dos.type(`SCREEN>${name}\n`);
    const ends = (text) => text.endsWith(`SCREEN>${name}\r\n`);
    let text = "";
    await this.until(async () => (await this.exists(name)) && ends(text = (await this.dos.waitForFile(name)).toString("latin1")),
                     name);
    return text.slice(0, text.lastIndexOf("\r\n", text.length - 3) + 2);
  }

  // Runs BUSY and types ahead while it works.
  async busy() {
    await this.dos.type("BUSY\n");
    await this.until(() => this.exists("BUSY.RUN"), "BUSY to start");
    await this.dos.type(`${typedAhead}\n`);
    await this.dos.press(Key.scrollLock);
    await this.until(async () => !(await this.exists("BUSY.RUN")), "BUSY to end");
    // Scroll Lock off again: MACPAD plays macros only with it off.
    await this.dos.press(Key.scrollLock);
  }
}

let Key;

// The whole demo in one session, screen by screen.
async function session(demo) {
  const { dos } = demo;
  const screens = [];
  await dos.type("cls\n");
  await demo.busy();
  screens.push(await demo.screen());

  await dos.type("cls\nPILEUP RUN\n");
  await demo.busy();
  screens.push(await demo.screen());

  await dos.type("cls\nMACPAD RUN\n");
  screens.push(await demo.screen());

  await dos.type("cls\nPILEUP FTEACH.KEY\n");
  const hi = async (lines) => (await demo.exists("HI")) &&
    (await dos.waitForFile("HI")).toString("latin1") === "Hello\r\n".repeat(lines);
  await demo.until(() => hi(1), "the learned command to run");
  await dos.press(Key.digit(2), Key.leftCtrl);   // ^@ ends learning
  await dos.press(Key.numLock);                  // macros play under Num Lock
  await dos.press(Key.f5);
  await demo.until(() => hi(2), "the macro to play");
  await dos.press(Key.numLock);
  await dos.type("type HI\n");
  screens.push(await demo.screen());

  await dos.type("cls\nMACPAD SDEMO.MAC\nMACTEXT DEMO.MAC\nMACTEXT SAMPLE.MAC\n");
  screens.push(await demo.screen());
  return screens;
}

async function child() {
  const harness = await import("../tests/jsdos/dos_session.mjs");
  Key = harness.Key;
  const dos = await harness.DosSession.start({ emulator: "dosbox", files: files(), autoexec: ["ECHO x> READY.TXT"] });
  const demo = new Demo(dos);
  await demo.until(() => demo.exists("READY.TXT"), "the prompt");
  const screens = await session(demo);
  process.send({ screens }, () => process.exit(0));
}

// ---- the parent: runs the session and prints what it showed ----

const sessionTimeoutMs = 300000;

// The emulator's last words, without its minified source lines.
const lastShortLine = (text) => text.trim().split("\n").filter((line) => line.length < 300).pop() || "";

async function run(tries = 3) {
  let lastError;
  for (let attempt = 1; attempt <= tries; attempt++) {
    try {
      return await new Promise((resolve, reject) => {
        const worker = fork(fileURLToPath(import.meta.url), ["--session", build], { stdio: ["ignore", "ignore", "pipe", "ipc"] });
        let result = null;
        let errors = "";
        worker.stderr.on("data", (d) => { errors += d; });
        const timer = setTimeout(() => worker.kill("SIGKILL"), sessionTimeoutMs);
        worker.on("message", (m) => { result = m; });
        worker.on("exit", (code, signal) => {
          clearTimeout(timer);
          if (result) resolve(result.screens);
          else reject(new Error(`the DOSBox session ended (${signal || code}) before it was done` +
                                (errors ? `: ${lastShortLine(errors)}` : "")));
        });
      });
    } catch (e) {
      lastError = e;
      console.error(`(${e.message}; attempt ${attempt} of ${tries})`);
    }
  }
  throw lastError;
}

// Code page 437 from 80h up, as the DOS screen shows it.
const cp437High =
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" +
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
const fromCp437 = (text) => [...text].map((c) => (c.charCodeAt(0) >= 0x80 ? cp437High[c.charCodeAt(0) - 0x80] : c)).join("");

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
  const [alone, piled, installed, taught, listed] = await run();

  console.log("1. Keys typed while a program is busy");
  console.log();
  console.log(`   BUSY works without reading the keyboard; meanwhile the demo types`);
  console.log(`   "${typedAhead}" and Enter (${typedAhead.length + 1} keys), then`);
  console.log("   presses Scroll Lock to end the work, and BUSY reads what waited.");
  console.log();
  console.log("   Without PILEUP, the BIOS buffer keeps 15 keys:");
  show(alone);
  console.log("   With PILEUP installed, its 511-key ring keeps them all:");
  show(piled);

  console.log("2. A macro taught through MACPAD's menu, and played");
  console.log();
  console.log("   MACPAD installed, after PILEUP (the order does not matter):");
  show(installed);
  console.log(`   The key script TEACH.KEY holds ${teachingScript}`);
  console.log("   PILEUP types it into the prompt, and MACPAD reads it through PILEUP:");
  console.log("   Alt-M opens MACPAD's menu, F5 becomes a trigger, and the 15 keys");
  console.log("   after it are learned while the prompt runs them. The demo then");
  console.log("   presses Ctrl-2 (^@) to end learning, Num Lock, and F5: the macro");
  console.log("   types the command again. HI holds one line for each run.");
  show(taught);

  console.log("3. The macro file, listed with MACTEXT");
  console.log();
  console.log("   MACPAD saves its macros; MACTEXT lists them as text, and then the");
  console.log("   sample SAMPLE.MAC that comes with the manual:");
  show(listed);
}

if (inSession) {
  child().catch((e) => {
    console.error(e.message);
    process.exit(1);
  });
} else {
  parent().catch((e) => {
    console.error(`demo: ${e.message}`);
    process.exit(1);
  });
}
