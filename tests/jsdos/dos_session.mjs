// A DOS session in DOSBox or DOSBox-X (the js-dos builds for Node), with the
// keyboard and drive C: under the test's control.
//
//   const dos = await DosSession.start({ emulator: "dosboxx", files: { "PILEUP.EXE": bytes },
//                                        autoexec: ["PILEUP RUN"] });
//   await dos.type("echo hi> HI.TXT\n");
//   const text = await dos.waitForFile("HI.TXT");
//   await dos.stop();
import { fork } from "node:child_process";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(import.meta.url);
require("emulators");
const emulators = globalThis.emulators;
emulators.pathPrefix = path.dirname(require.resolve("emulators")) + "/";

// js-dos key codes (those of GLFW).
export const Key = Object.freeze({
  space: 32, quote: 39, comma: 44, minus: 45, period: 46, slash: 47,
  semicolon: 59, equal: 61, leftBracket: 91, backslash: 92, rightBracket: 93, backquote: 96,
  escape: 256, enter: 257, tab: 258, backspace: 259, insert: 260, delete: 261,
  right: 262, left: 263, down: 264, up: 265, pageUp: 266, pageDown: 267, home: 268, end: 269,
  capsLock: 280, scrollLock: 281, numLock: 282,
  f1: 290, f2: 291, f3: 292, f4: 293, f5: 294, f6: 295, f7: 296, f8: 297, f9: 298, f10: 299,
  leftShift: 340, leftCtrl: 341, leftAlt: 342, rightShift: 344, rightCtrl: 345, rightAlt: 346,
  letter: (c) => c.toUpperCase().charCodeAt(0),
  digit: (d) => 48 + d,
});

// How each printable character is typed on a US keyboard: [key, shifted].
const typing = new Map();
for (let c = 0; c < 26; c++) {
  typing.set(String.fromCharCode(97 + c), [65 + c, false]);
  typing.set(String.fromCharCode(65 + c), [65 + c, true]);
}
for (let d = 0; d < 10; d++) typing.set(String(d), [48 + d, false]);
const shifted = { "!": "1", "@": "2", "#": "3", "$": "4", "%": "5", "^": "6", "&": "7", "*": "8", "(": "9", ")": "0",
  "_": "-", "+": "=", "{": "[", "}": "]", "|": "\\", ":": ";", "\"": "'", "<": ",", ">": ".", "?": "/", "~": "`" };
const plain = { " ": Key.space, "-": Key.minus, "=": Key.equal, "[": Key.leftBracket, "]": Key.rightBracket,
  "\\": Key.backslash, ";": Key.semicolon, "'": Key.quote, ",": Key.comma, ".": Key.period, "/": Key.slash,
  "`": Key.backquote, "\n": Key.enter, "\b": Key.backspace };
for (const [c, k] of Object.entries(plain)) typing.set(c, [k, false]);
for (const [c, base] of Object.entries(shifted)) typing.set(c, [typing.get(base)[0], true]);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class DosSession {
  static async start({ emulator = "dosbox", files = {}, autoexec = [], cpu = "auto", extraConf = "" } = {}) {
    const conf = [
      "[cpu]", `cputype=${cpu}`, `cycles=${process.env.CYCLES || "max"}`, "",
      "[speaker]", "pcspeaker=false", "",
      extraConf, "",
      "[autoexec]", "mount c .", "c:", ...autoexec, "",
    ].join("\n");
    const init = Object.entries(files).map(([name, contents]) => ({ path: name, contents: new Uint8Array(contents) }));
    init.push({ dosboxConf: conf, jsdosConf: { version: "8" } });
    const start = emulator === "dosboxx" ? emulators.dosboxXNode : emulators.dosboxNode;
    const ci = await start.call(emulators, init);
    return new DosSession(ci);
  }

  constructor(ci) {
    this.ci = ci;
    this.keyDelay = 40;  // ms between key events: the emulated keyboard controller needs time
  }

  async key(code, pressed) {
    this.ci.sendKeyEvent(code, pressed);
    await sleep(this.keyDelay);
  }

  // Presses and releases `code` while the modifier keys are held.
  async press(code, ...modifiers) {
    for (const m of modifiers) await this.key(m, true);
    await this.key(code, true);
    await this.key(code, false);
    for (const m of modifiers.reverse()) await this.key(m, false);
  }

  async type(text) {
    for (const c of text) {
      const how = typing.get(c);
      if (!how) throw new Error(`cannot type ${JSON.stringify(c)}`);
      if (how[1]) await this.press(how[0], Key.leftShift);
      else await this.press(how[0]);
    }
  }

  async files() {
    const tree = await this.ci.fsTree();
    return new Set((tree.nodes || []).filter((n) => n.nodes === null).map((n) => n.name.toUpperCase()));
  }

  // Waits until `name` exists and has stopped growing; gives its bytes.
  async waitForFile(name, timeoutMs = 30000) {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      const tree = await this.ci.fsTree();
      const node = (tree.nodes || []).find((n) => n.name.toUpperCase() === name.toUpperCase() && n.nodes === null);
      if (node) {
        await sleep(300);
        return Buffer.from(await this.ci.fsReadFile(node.name));
      }
      await sleep(100);
    }
    throw new Error(`${name} did not appear within ${timeoutMs} ms`);
  }

  async stop() {
    await this.ci.exit();
  }
}

// Batch lines that run `command` and write its exit code (0 to 3) into `file`.
export function errorlevelLines(command, file) {
  const label = file.replace(".", "_");
  const lines = [command];
  for (const code of [3, 2, 1]) lines.push(`IF ERRORLEVEL ${code} GOTO ${label}${code}`);
  lines.push(`ECHO 0> ${file}`, `GOTO ${label}end`);
  for (const code of [3, 2, 1]) lines.push(`:${label}${code}`, `ECHO ${code}> ${file}`, `GOTO ${label}end`);
  lines.push(`:${label}end`);
  return lines;
}

// The text of file `name` once `done` accepts it (or as it is at the deadline).
export async function waitForText(dos, name, done, timeoutMs = 30000) {
  const deadline = Date.now() + timeoutMs;
  let got = "";
  while (Date.now() < deadline) {
    got = (await dos.waitForFile(name, timeoutMs)).toString("latin1");
    if (done(got)) return got;
    await sleep(200);
  }
  return got;
}

export const dosOutputDir = process.env.DOS_OUTPUT_DIR;

// Runs the autoexec lines to their end in a session of its own process and
// gives back the files named in `collect` that exist then ({NAME: Buffer}).
// The WebAssembly DOSBox-X build now and then dies inside the emulator itself
// ("null function or function signature mismatch"), mostly on a busy
// machine, and the same run then passes; such a run is tried again, up to
// `tries` times. A guest's fault shows in the files it leaves: a crash of the
// emulator's own code is no answer of the guest's.
export async function runBatch({ collect = [], tries = 3, timeoutMs = 60000, ...options }) {
  const doneFile = "BATCHEND.TXT";
  const files = Object.fromEntries(Object.entries(options.files || {}).map(([k, v]) => [k, Buffer.from(v).toString("base64")]));
  const message = { options: { ...options, files, autoexec: [...(options.autoexec || []), `ECHO end> ${doneFile}`] },
                    doneFile, collect, timeoutMs };
  let lastError;
  for (let attempt = 0; attempt < tries; attempt++) {
    try {
      return await new Promise((resolve, reject) => {
        const child = fork(fileURLToPath(new URL("./batch_worker.mjs", import.meta.url)), [], { stdio: "ignore" });
        let result = null;
        child.on("message", (m) => { result = m; });
        child.on("exit", (code) => {
          if (result) resolve(Object.fromEntries(Object.entries(result.files).map(([k, v]) => [k, Buffer.from(v, "base64")])));
          else reject(new Error(`the emulator process ended with code ${code} before the batch did`));
        });
        child.send(message);
      });
    } catch (e) {
      lastError = e;
    }
  }
  throw lastError;
}
