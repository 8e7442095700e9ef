// PILEUP's sessions in js-dos's DOSBox, shared by its end-to-end tests.
//
// They run on DOSBox's default VGA machine, whose shell reads the keyboard
// with INT 16h function 10h.
import fs from "node:fs";
import path from "node:path";
import { marker, runSession, dosOutputDir } from "./dos_session.mjs";

export const pileup = fs.readFileSync(path.join(dosOutputDir, "PILEUP.EXE"));

// BUSY.COM: waits 180 timer ticks (about ten seconds) without reading the
// keyboard, then ends.
export const busy = Uint8Array.from([
  0xB8, 0x40, 0x00, 0x8E, 0xC0, 0x26, 0x8B, 0x1E, 0x6C, 0x00, 0x81, 0xC3, 0xB4, 0x00,
  0x26, 0xA1, 0x6C, 0x00, 0x29, 0xD8, 0x78, 0xF8, 0xB8, 0x00, 0x4C, 0xCD, 0x21,
]);
// Typed while BUSY runs: a command for the shell that reads next. Without
// PILEUP only its first 15 keys survive ("echo 0123456789"), and the test
// types the rest of the line once BUSY has ended.
export const typedAhead = "echo 0123456789abcdefghij";
const rest = ">OUT.TXT\nexit\n";

// Gives what the command wrote into OUT.TXT.
export async function typeAhead(withPileup, emulator = "dosbox") {
  const r = await runSession({
    emulator,
    files: { "PILEUP.EXE": pileup, "BUSY.COM": busy },
    autoexec: [
      ...(withPileup ? ["PILEUP RUN > BANNER.TXT"] : []),
      marker("busy"), "BUSY", marker("not-busy"), "COMMAND", marker("done"),
    ],
    steps: [
      { waitFor: "busy" },
      { type: typedAhead },
      // The BIOS buffer is full: the rest must wait until a program reads.
      ...(withPileup ? [] : [{ waitFor: "not-busy" }]),
      { type: rest },
      { waitFor: "done" },
      { read: "OUT.TXT" },
    ],
  });
  return r.files["OUT.TXT"].toString("latin1");
}
