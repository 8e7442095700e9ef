// DOS sessions in DOSBox or DOSBox-X (the js-dos builds for Node), with the
// keyboard and drive C: under the test's control.
//
// A test describes a session as data: the files of drive C:, the autoexec
// lines, and steps (keys to type, markers to wait for, files to read). Each
// session runs in a process of its own (session_worker.mjs), so that the
// emulator's own faults can be told apart from the guest's answers:
//
//   const r = await runSession({ files: { "PILEUP.EXE": bytes },
//                                autoexec: ["PILEUP RUN", marker("ready")],
//                                steps: [{ waitFor: "ready" }, { type: "echo hi> HI.TXT\n" }, { read: "HI.TXT" }] });
//   r.files["HI.TXT"]   // a Buffer, or undefined when the file was not there
//
// A step { waitForStart: text } waits for a line that begins with text.
// Progress is taken from the console output that the emulator captures (a
// marker is a line of its own, written by `@ECHO marker`), never from files
// appearing.
import { fork } from "node:child_process";
import { fileURLToPath } from "node:url";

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

export const dosOutputDir = process.env.DOS_OUTPUT_DIR;

// The batch line that writes `name` as a line of its own on the console
// (the @ keeps the command itself off the console).
export const marker = (name) => `@ECHO ${name}`;

// The shell echoes each command line it reads after its prompt: the line of
// the command that learnAndPlayF5's macro types.
export const macroLine = "C:\\>echo hi>>A.TXT";

// Steps at the DOS prompt with MACPAD resident: Alt-M opens the menu, F5
// becomes a trigger, and the 15 keys of "echo hi>>A.TXT" and Enter are
// learned (and run once); ^@ ends learning. With Num Lock on, F5 then types
// the command again. A.TXT is read after each, as "learned" and "played".
export const learnAndPlayF5 = [
  { press: Key.letter("m"), with: [Key.leftAlt] },  // the menu opens
  { press: Key.f5 },                                 // F5 becomes a trigger: learning
  { type: "echo hi>>A.TXT\n" },                      // 15 keys, recorded and run once
  { waitFor: macroLine },
  { press: Key.digit(2), with: [Key.leftCtrl] },     // ^@ ends learning
  { type: "echo learned\n" },
  { waitFor: "learned" },
  { read: "A.TXT", as: "learned" },
  { press: Key.numLock },
  { press: Key.f5 },                                 // the macro types the command again
  { waitFor: macroLine },
  { type: "echo played\n" },
  { waitFor: "played" },
  { read: "A.TXT", as: "played" },
];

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

// The emulator is taken to have stalled when it makes no progress (frames,
// sleeps of its main loop) for this long; a guest that is slow or stuck
// still lets the emulator run.
const stallMs = 30000;

class EmulatorFault extends Error {}

// Runs one session in its own process and gives back what its steps read:
// { files: {NAME: Buffer}, console: text }.
//
// When the emulator process dies (the WebAssembly DOSBox-X build now and
// then fails inside the emulator itself, "null function or function
// signature mismatch", mostly on a busy machine) or the emulator stalls
// (js-dos DOSBox now and then stops whatever program runs), the session is
// started again, up to `tries` times in all. A step that fails while the
// emulator runs (a marker that never comes, a file that is not there) is the
// guest's answer and is never tried again.
export function runSession({ tries = 3, ...session }) {
  return withRestarts(() => runOnce(session), { tries });
}

// Runs `attempt` again while it fails by a fault of the emulator's own
// (`isFault`), up to `tries` runs in all; any other failure ends it at once.
export async function withRestarts(attempt, { tries = 3, isFault = (e) => e instanceof EmulatorFault } = {}) {
  for (let run = 1; ; run++) {
    try {
      return await attempt();
    } catch (e) {
      if (!isFault(e) || run === tries) throw e;
      console.error(`The emulator was restarted and the test goes on (start ${run + 1} of ${tries}); ` +
                    `it had stopped on its own: ${e.message}`);
    }
  }
}

function runOnce(session) {
  return new Promise((resolve, reject) => {
    const child = fork(fileURLToPath(new URL("./session_worker.mjs", import.meta.url)), [],
      { stdio: ["ignore", "ignore", "ignore", "ipc"], serialization: "advanced" });
    let answer = null;
    let watchdog;
    const stalled = () => {
      answer = { fault: `the emulator made no progress for ${stallMs / 1000} s` };
      child.kill("SIGKILL");
    };
    const alive = () => {
      clearTimeout(watchdog);
      watchdog = setTimeout(stalled, stallMs);
    };
    alive();
    child.on("message", (m) => {
      if (m.alive) return alive();
      answer = m;
    });
    child.on("exit", (code, signal) => {
      clearTimeout(watchdog);
      if (answer?.result) {
        const files = Object.fromEntries(Object.entries(answer.result.files).map(([k, v]) => [k, Buffer.from(v)]));
        resolve({ ...answer.result, files });
      } else if (answer?.guestError) {
        reject(new Error(answer.guestError));
      } else {
        reject(new EmulatorFault(answer?.fault ||
          `the emulator process ended (${signal || `code ${code}`}) before the session did`));
      }
    });
    child.send(session);
  });
}

// Runs the autoexec lines to their end and gives back the files named in
// `collect` that exist then ({NAME: Buffer}).
export async function runBatch({ collect = [], ...session }) {
  const end = "batch-ended";
  const r = await runSession({
    ...session,
    autoexec: [...(session.autoexec || []), marker(end)],
    steps: [{ waitFor: end }, ...collect.map((name) => ({ read: name, optional: true }))],
  });
  return r.files;
}
