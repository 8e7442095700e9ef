// The demo in DOSBox's window (scripts/demo.sh with a display): the same
// three steps as the headless demo, typed into the window while the user
// watches, each step explained on the terminal. DOSBox then stays at its
// prompt with both programs in memory and a short guide of what to try; the
// demo ends when DOSBox is closed.
//
//   node demo/window.mjs [BUILD_DIR]      (default: build)
//
// The keys reach DOSBox as key events of the display (xdotool, through the
// X server's XTEST), in the window that the demo focuses before each burst
// of typing, so DOSBox sees them as a user's keys. The demo follows the
// guest through files on drive C, a folder of the host: READY.TXT once the
// prompt is up, BUSY.RUN while BUSY works, HI after each run of the learned
// command. Keys typed while a command runs wait for the prompt, so nothing
// else needs a marker.
import { execFile, spawn } from "node:child_process";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { driveFiles, learnedOutput, print, steps as told, teaching, typedAhead } from "./story.mjs";

const run = promisify(execFile);

// DOSBox ended, or its window never came: not an answer of the guest.
export class EmulatorFault extends Error {}

// What the window shows at the end, below the last step.
const guide = [
  "MACPAD and PILEUP are in memory. Things to try:",
  "",
  "  Num Lock on, F5        plays the macro the demo taught",
  "  Alt-M                  MACPAD's menu: type a trigger key, then the keys",
  "                         of its macro, and Ctrl-2 (^@) to end learning",
  "  MACPAD LSAMPLE.MAC     loads the sample macros (F5, F6, F7, Alt-F1, Alt-F2)",
  "  MACTEXT SAMPLE.MAC     lists a macro file as text",
  "  PILEUP ?               PILEUP's status; PILEUP OFF and PILEUP ON",
  "  MACPAD U, PILEUP U     take them out of memory again",
  "  MACPAD, PILEUP         their help screens",
  "",
  "The manual is MACPAD.TXT on this drive. EXIT closes DOSBox.",
];

// DOSBox as it comes, with the keyboard as the US layout gives it, so the
// keys typed are the keys the demo means. The prompt's first line comes
// after a clear screen; READY.TXT says it is there.
const dosboxConfig = (drive) => `[dos]
keyboardlayout=none
[autoexec]
@echo off
mount c ${drive}
c:
echo ready>READY.TXT
cls
echo on
`;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class Window {
  constructor(env) {
    this.env = env;
    this.root = fs.mkdtempSync(path.join(os.tmpdir(), "macpad-demo-"));
    this.drive = path.join(this.root, "C");
    fs.mkdirSync(this.drive);
  }

  async start(build) {
    const files = { ...driveFiles(build), "GUIDE.TXT": Buffer.from(guide.join("\r\n") + "\r\n") };
    for (const name of ["MACPAD.TXT", "SAMPLE.KEY", "SAMPLE.TXT"]) {
      files[name] = fs.readFileSync(path.join(build, "dos", name));
    }
    for (const [name, data] of Object.entries(files)) fs.writeFileSync(path.join(this.drive, name), data);
    const conf = path.join(this.root, "dosbox.conf");
    fs.writeFileSync(conf, dosboxConfig(this.drive));
    const log = fs.openSync(path.join(this.root, "dosbox.log"), "w");
    this.dosbox = spawn("dosbox", ["-conf", conf], { env: this.env, stdio: ["ignore", log, log] });
    fs.closeSync(log);
    this.ended = new Promise((resolve) => {
      this.dosbox.on("exit", (code, signal) => {
        const said = fs.readFileSync(path.join(this.root, "dosbox.log"), "latin1").trim().split("\n").slice(-2);
        this.exit = `${signal || `code ${code}`} on display ${this.env.DISPLAY}: ${said.join(" / ")}`;
        resolve();
      });
      this.dosbox.on("error", (e) => { this.exit = e.message; resolve(); });
    });
    await this.until(() => this.exists("READY.TXT"), "DOSBox's prompt", EmulatorFault);
    await this.until(async () => {
      const found = await this.xdotool("search", "--onlyvisible", "--pid", String(this.dosbox.pid)).catch(() => "");
      this.id = found.split("\n")[0];
      return this.id !== "";
    }, "DOSBox's window", EmulatorFault);
  }

  xdotool(...args) {
    return run("xdotool", args, { env: this.env }).then((r) => r.stdout.trim());
  }

  // The window gets the keyboard: through the window manager where there is
  // one, and by the X server's input focus in any case.
  async focus() {
    await this.xdotool("windowactivate", "--sync", this.id).catch(() => {});
    await this.xdotool("windowfocus", "--sync", this.id);
  }

  // Types text, a line break as Enter; `delay` is the time between keys.
  async type(text, delay = 40) {
    await this.focus();
    const parts = text.split("\n");
    for (const [n, part] of parts.entries()) {
      if (part) await this.xdotool("type", "--delay", String(delay), "--", part);
      if (n + 1 < parts.length) await this.xdotool("key", "Return");
    }
  }

  async key(...keys) {
    await this.focus();
    await this.xdotool("key", "--delay", "100", ...keys);
  }

  exists(name) {
    return fs.existsSync(path.join(this.drive, name));
  }

  size(name) {
    return this.exists(name) ? fs.statSync(path.join(this.drive, name)).size : 0;
  }

  // Waits until `ready()` holds, looking every 50 ms. DOSBox ending first
  // is its own fault; a marker that does not come is the guest's answer,
  // except before the guest ran anything of ours (`Late` = EmulatorFault).
  async until(ready, what, Late = Error, timeoutMs = 90000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      if (this.exit !== undefined) throw new EmulatorFault(`DOSBox ended (${this.exit}) before ${what}`);
      if (await ready()) return;
      if (Date.now() > end) throw new Late(`no ${what} after ${timeoutMs / 1000} s`);
      await pause(50);
    }
  }

  // Waits for DOSBox to end (after an EXIT typed), for at most `timeoutMs`.
  async endsWithin(timeoutMs = 90000) {
    let timer;
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(`DOSBox still runs ${timeoutMs / 1000} s later`)), timeoutMs);
    });
    try {
      await Promise.race([this.ended, late]);
    } finally {
      clearTimeout(timer);
    }
  }

  files() {
    return Object.fromEntries(fs.readdirSync(this.drive).map((name) => [name, fs.readFileSync(path.join(this.drive, name))]));
  }

  close() {
    if (this.exit === undefined) this.dosbox.kill();
    fs.rmSync(this.root, { recursive: true, force: true });
  }
}

// Runs the three steps in DOSBox's window and leaves it at the guide.
//   display   the X display (default: $DISPLAY)
//   pauseMs   time for reading after each step
//   screens   also types SCREEN>Sn.TXT after each step (n from 1), as the
//             headless demo does, for a test to read the screen's text
//   atGuide   async (window) => ..., run at the guide, ending with EXIT
//             typed; without it the demo waits until DOSBox is closed
// Gives back the files of drive C as DOSBox left them.
export async function runWindowDemo({ build, display = process.env.DISPLAY, pauseMs = 3000, screens = false,
                                      atGuide, quiet = false }) {
  const say = quiet ? () => {} : print;
  const env = { ...process.env, DISPLAY: display };
  const w = new Window(env);
  let taken = 0;
  const step = async () => {
    if (screens) await w.type(`SCREEN>S${++taken}.TXT\n`);
    await pause(pauseMs);
  };
  const busy = async () => {
    await w.type("BUSY\n");
    await w.until(() => w.exists("BUSY.RUN"), "BUSY at work");
    // Slowly enough for DOSBox's own small keyboard queue even when the
    // machine is busy; Scroll Lock ends the work and goes off again after
    // it, since MACPAD plays macros only with it off.
    await w.type(`${typedAhead}\n`, 60);
    await w.key("Scroll_Lock");
    await w.until(() => !w.exists("BUSY.RUN"), "BUSY's end");
    await w.key("Scroll_Lock");
  };
  try {
    await w.start(build);
    say([...told[0], "", "   Without PILEUP, the BIOS buffer keeps 15 keys; with PILEUP installed,",
         "   its 511-key ring keeps them all.", ""]);
    await busy();
    await w.type("PILEUP RUN\n");
    await busy();
    await step();

    say([...told[1], "   MACPAD installed, after PILEUP (the order does not matter).", ""]);
    await w.type("cls\nMACPAD RUN\n");
    await step();
    say([...teaching, ""]);
    await w.type("cls\nPILEUP FTEACH.KEY\n");
    await w.until(() => w.size("HI") >= learnedOutput.length, "the learned command's run");
    await w.key("ctrl+2", "Num_Lock", "F5");
    await w.until(() => w.size("HI") >= 2 * learnedOutput.length, "the macro's run");
    await w.key("Num_Lock");
    await w.type("type HI\n");
    await step();

    say([...told[2], ""]);
    await w.type("cls\nMACPAD SDEMO.MAC\nMACTEXT DEMO.MAC\nMACTEXT SAMPLE.MAC\n");
    await step();

    await w.type("cls\ntype GUIDE.TXT\n");
    if (atGuide) {
      await atGuide(w);
      await w.endsWithin();
    } else {
      say(["DOSBox stays at its prompt with both programs in memory; the window",
           "shows what to try. Close it, or type EXIT, to end the demo."]);
      await w.ended;
    }
    return w.files();
  } finally {
    w.close();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const build = path.resolve(process.argv[2] || path.join(here, "..", "build"));
  console.log("MACPAD and PILEUP in DOSBox's window: the demo types, you watch. Leave the");
  console.log("keyboard and the mouse alone until the window shows what to try.");
  console.log();
  runWindowDemo({ build }).catch((e) => {
    console.error(`demo: ${e.message}`);
    process.exit(1);
  });
}
