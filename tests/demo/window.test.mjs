// Runs the demo in DOSBox's window as scripts/demo.sh does with a display,
// on an X server of its own (Xvfb), and reads the screen's text as the
// headless demo does: SCREEN.COM after each step. It checks the three steps'
// lines, the guide, and that at the guide both programs are in memory and
// the taught macro plays.
//
// Xvfb or DOSBox dying, or DOSBox not coming up, starts the run again (at
// most three runs in all); a wrong or missing answer of the guest never does.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { fileURLToPath } from "node:url";
import path from "node:path";
import { EmulatorFault, runWindowDemo } from "../../demo/window.mjs";
import { fromCp437, learnedOutput } from "../../demo/story.mjs";
import { withRestarts } from "../jsdos/dos_session.mjs";

const build = process.env.DEMO_BUILD_DIR || path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "build");

// An X server of its own, on the first free display, which Xvfb picks and
// names when it is ready. -noreset: an X server starts afresh when its last
// client goes, and SDL looks at the display once before it opens its
// window, so a server in the middle of that would turn DOSBox away.
// -ardelay: a key that xdotool, held up on a busy machine, keeps down for
// long must not repeat.
function startXvfb() {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-noreset", "-ardelay", "30000", "-nolisten", "tcp",
                              "-screen", "0", "1024x768x24"],
                     { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const display = new Promise((resolve, reject) => {
    let text = "";
    xvfb.stdio[3].on("data", (d) => {
      text += d;
      if (text.endsWith("\n")) resolve(`:${text.trim()}`);
    });
    xvfb.on("exit", (code, signal) => reject(new EmulatorFault(`Xvfb ended (${signal || `code ${code}`}) before it served`)));
    xvfb.on("error", reject);
  });
  return { xvfb, display };
}

async function runOnce() {
  const { xvfb, display } = startXvfb();
  try {
    return await runWindowDemo({
      build, display: await display, pauseMs: 0, screens: true, quiet: true,
      atGuide: async (w) => {
        await w.key("Num_Lock", "F5");
        await w.until(() => w.size("HI") >= 3 * learnedOutput.length, "the macro's run at the guide");
        await w.key("Num_Lock");
        await w.type("PILEUP ?\nMACPAD RUN\nSCREEN>S6.TXT\nexit\n");
      },
    });
  } finally {
    xvfb.kill();
  }
}

test("the demo in DOSBox's window runs the three steps and ends at the guide", async () => {
  const files = await withRestarts(runOnce, { isFault: (e) => e instanceof EmulatorFault });
  const screen = (n) => fromCp437(files[`S${n}.TXT`].toString("latin1")).replaceAll("\r\n", "\n");
  const [typeAhead, installed, taught, listing, guide] = [1, 2, 3, 4, 6].map(screen);
  const all = [typeAhead, installed, taught, listing, guide].join("\n-----\n");
  const read = [...typeAhead.matchAll(/^BUSY: done, and read (.*)$/gm)].map((m) => m[1]);
  assert.deepEqual(read, ["15 keys: The quick brown",
                          "44 keys: The quick brown fox jumps over the lazy dog<nt>"], all);
  assert.match(typeAhead, /^C:\\>PILEUP RUN\n╔═+PILEUP═is═in═memory\./m, all);
  assert.match(installed, /^C:\\>MACPAD RUN\n╔═+MACPAD═is═in═memory\./m, all);
  assert.match(taught, /^C:\\>PILEUP FTEACH\.KEY\nMacro running\.\n/m, all);
  assert.equal(taught.match(/^C:\\>echo Hello>>HI\n/gm)?.length, 2, all);
  assert.match(taught, /^C:\\>type HI\nHello\nHello\n/m, all);
  assert.match(listing, /^C:\\>MACTEXT DEMO\.MAC\n<f5> = echo<sp>Hello>>HI<nt>\n/m, all);
  assert.match(listing, /^<&f2> = Kind<sp>regards,<nt>\n/m, all);
  assert.match(guide, /^C:\\>type GUIDE\.TXT\nMACPAD and PILEUP are in memory\. Things to try:\n/m, all);
  assert.match(guide, /EXIT closes DOSBox\.\n/, all);
  // At the guide: the macro played once more, and both copies answer.
  assert.match(guide, /^C:\\>echo Hello>>HI\n/m, all);
  assert.equal(files.HI.toString("latin1"), learnedOutput.repeat(3));
  assert.match(guide, /^C:\\>PILEUP \?\nThis is IN memory\.\nThis is active, 511 chrs but no beeping\.\n/m, all);
  assert.match(guide, /^C:\\>MACPAD RUN\nYou don't have to do it, MACPAD\.EXE is already in memory\n/m, all);
});
