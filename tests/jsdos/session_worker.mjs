// Runs one session of dos_session.mjs's runSession in this process and sends
// back what its steps read. It tells the parent each second that the
// emulator still makes progress; a guest's failing step is sent back as
// such, while a fault of the emulator's own ends this process without an
// answer.
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(import.meta.url);
require("emulators");
const emulators = globalThis.emulators;
emulators.pathPrefix = path.dirname(require.resolve("emulators")) + "/";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How each printable character is typed on a US keyboard: [key, shifted]
// (js-dos key codes, those of GLFW).
const typing = new Map();
for (let c = 0; c < 26; c++) {
  typing.set(String.fromCharCode(97 + c), [65 + c, false]);
  typing.set(String.fromCharCode(65 + c), [65 + c, true]);
}
for (let d = 0; d < 10; d++) typing.set(String(d), [48 + d, false]);
const shifted = { "!": "1", "@": "2", "#": "3", "$": "4", "%": "5", "^": "6", "&": "7", "*": "8", "(": "9", ")": "0",
  "_": "-", "+": "=", "{": "[", "}": "]", "|": "\\", ":": ";", "\"": "'", "<": ",", ">": ".", "?": "/", "~": "`" };
const plain = { " ": 32, "-": 45, "=": 61, "[": 91, "]": 93, "\\": 92, ";": 59, "'": 39, ",": 44, ".": 46, "/": 47,
  "`": 96, "\n": 257, "\b": 259 };
for (const [c, k] of Object.entries(plain)) typing.set(c, [k, false]);
for (const [c, base] of Object.entries(shifted)) typing.set(c, [typing.get(base)[0], true]);
const leftShift = 340;

class GuestError extends Error {}

class Session {
  static async start({ emulator = "dosbox", files = {}, autoexec = [], cpu = "auto", extraConf = "" }) {
    const conf = [
      "[cpu]", `cputype=${cpu}`, `cycles=${process.env.CYCLES || "max"}`, "",
      "[speaker]", "pcspeaker=false", "",
      extraConf, "",
      "[autoexec]", "mount c .", "c:", ...autoexec, "",
    ].join("\n");
    const init = Object.entries(files).map(([name, contents]) => ({ path: name, contents: new Uint8Array(contents) }));
    init.push({ dosboxConf: conf, jsdosConf: { version: "8" } });
    const start = emulator === "dosboxx" ? emulators.dosboxXNode : emulators.dosboxNode;
    return new Session(await start.call(emulators, init));
  }

  constructor(ci) {
    this.ci = ci;
    this.keyDelay = 40;  // ms between key events: the emulated keyboard controller needs time
    this.console = "";
    this.linesRead = 0;
    this.lineWaiters = [];
    // Colours and cursor moves of the console are no part of its text; a
    // backspace takes back the character before it on its line, as on the
    // screen (the shell echoes an erased key as backspace, blank, backspace).
    ci.events().onStdout((text) => {
      for (const c of text.replace(/\x1b\[[0-9;]*[A-Za-z]/g, "")) {
        if (c !== "\b") this.console += c;
        else if (this.console && !this.console.endsWith("\n")) this.console = this.console.slice(0, -1);
      }
      for (const w of [...this.lineWaiters]) w();
    });
  }

  // The console's complete lines (a line still being written is not one).
  lines() { return this.console.split(/\r?\n/).slice(0, -1); }

  // Waits for `line` as a complete line (or, with `start`, a line that
  // begins so) after the one the previous wait found, so that steps follow
  // the console in order.
  async waitFor(line, timeoutMs, start = false) {
    const found = () => {
      const at = this.lines().findIndex((l, n) => n >= this.linesRead && (start ? l.startsWith(line) : l === line));
      if (at < 0) return false;
      this.linesRead = at + 1;
      return true;
    };
    if (found()) return;
    await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new GuestError(
        `"${line}" did not appear on the console within ${timeoutMs / 1000} s; it ends with:\n` +
        this.lines().slice(-12).join("\n"))), timeoutMs);
      const waiter = () => {
        if (!found()) return;
        clearTimeout(timer);
        this.lineWaiters = this.lineWaiters.filter((w) => w !== waiter);
        resolve();
      };
      this.lineWaiters.push(waiter);
    });
  }

  async key(code, pressed) {
    this.ci.sendKeyEvent(code, pressed);
    await sleep(this.keyDelay);
  }

  async press(code, modifiers = []) {
    for (const m of modifiers) await this.key(m, true);
    await this.key(code, true);
    await this.key(code, false);
    for (const m of [...modifiers].reverse()) await this.key(m, false);
  }

  async type(text) {
    for (const c of text) {
      const how = typing.get(c);
      if (!how) throw new GuestError(`cannot type ${JSON.stringify(c)}`);
      await this.press(how[0], how[1] ? [leftShift] : []);
    }
  }

  async read(name, optional) {
    const tree = await this.ci.fsTree();
    const node = (tree.nodes || []).find((n) => n.name.toUpperCase() === name.toUpperCase() && n.nodes === null);
    if (!node) {
      if (optional) return undefined;
      throw new GuestError(`${name} is not on drive C:`);
    }
    return Buffer.from(await this.ci.fsReadFile(node.name));
  }
}

// Tells the parent that the emulator moves on: its frames and the sleeps of
// its main loop count up while it runs, whatever the guest does.
function watchProgress(ci) {
  let last = -1;
  const beat = async () => {
    const stats = await ci.asyncifyStats();
    const progress = stats.sleepCount + stats.messageFrame;
    if (progress !== last) process.send({ alive: true });
    last = progress;
    setTimeout(beat, 1000);
  };
  beat();
}

// Faults of the emulator's own code reach here as WebAssembly errors.
const isEmulatorFault = (e) => e instanceof WebAssembly.RuntimeError || /Aborted\(|signature mismatch/.test(String(e));
const endAsFault = (e) => {
  process.send({ fault: String(e?.stack || e) }, () => process.exit(1));
};
process.on("uncaughtException", endAsFault);
process.on("unhandledRejection", endAsFault);

process.on("message", async ({ steps = [], timeoutMs = 120000, ...options }) => {
  const dos = await Session.start(options);
  watchProgress(dos.ci);
  const files = {};
  try {
    for (const step of steps) {
      if (step.waitFor) await dos.waitFor(step.waitFor, step.timeoutMs || timeoutMs);
      else if (step.waitForStart) await dos.waitFor(step.waitForStart, step.timeoutMs || timeoutMs, true);
      else if (step.type) await dos.type(step.type);
      else if (step.press) await dos.press(step.press, step.with);
      else if (step.read) {
        const bytes = await dos.read(step.read, step.optional);
        if (bytes) files[step.as || step.read] = bytes;
      } else if (step.pause) await sleep(step.pause);
      else throw new GuestError(`unknown step ${JSON.stringify(step)}`);
    }
  } catch (e) {
    if (!(e instanceof GuestError) || isEmulatorFault(e)) return endAsFault(e);
    process.send({ guestError: e.message }, () => process.exit(0));
    return;
  }
  process.send({ result: { files, console: dos.console } }, () => process.exit(0));
});
