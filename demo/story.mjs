// What the demo shows, in both of its forms: headless (demo.mjs, DOSBox
// under Node, each step printed as the text of the screen) and in DOSBox's
// window (window.mjs, the steps typed into the window while the user
// watches). Both run the same three steps with the same keys.
import fs from "node:fs";
import path from "node:path";

// Typed while BUSY works: 43 characters and Enter, far more than the BIOS's 15.
export const typedAhead = "The quick brown fox jumps over the lazy dog";
// The key script that teaches MACPAD a macro through its menu: Alt-M opens
// the menu, F5 becomes the trigger, and the 15 keys after it are learned
// (and run by the prompt as they are learned). A key script cannot type ^@
// (0300h: no name gives it, and a zero byte ends a script), so the demo
// presses Ctrl-2 itself to end learning.
export const teachingScript = "<&m><f5>echo Hello>>HI<nt>";
export const learnedLine = "C:\\>echo Hello>>HI";
// What the learned command appends to HI each time it runs.
export const learnedOutput = "Hello\r\n";

// The files of drive C: both programs, MACTEXT, the sample macro file, the
// demo's tools and the teaching script.
export function driveFiles(build) {
  const read = (dir, name) => fs.readFileSync(path.join(build, dir, name));
  return {
    "PILEUP.EXE": read("dos", "PILEUP.EXE"), "MACPAD.EXE": read("dos", "MACPAD.EXE"),
    "MACTEXT.EXE": read("dos", "MACTEXT.EXE"), "SAMPLE.MAC": read("dos", "SAMPLE.MAC"),
    "BUSY.COM": read("demo", "BUSY.COM"), "SCREEN.COM": read("demo", "SCREEN.COM"),
    "TEACH.KEY": Buffer.from(teachingScript),
  };
}

// Each step's heading and what it does, as the terminal shows them.
export const steps = [
  ["1. Keys typed while a program is busy",
   "",
   "   BUSY works without reading the keyboard; meanwhile the demo types",
   `   "${typedAhead}" and Enter (${typedAhead.length + 1} keys), then`,
   "   presses Scroll Lock to end the work, and BUSY reads what waited."],
  ["2. A macro taught through MACPAD's menu, and played",
   ""],
  ["3. The macro file, listed with MACTEXT",
   "",
   "   MACPAD saves its macros; MACTEXT lists them as text, and then the",
   "   sample SAMPLE.MAC that comes with the manual:"],
];

export const teaching = [
  `   The key script TEACH.KEY holds ${teachingScript}`,
  "   PILEUP types it into the prompt, and MACPAD reads it through PILEUP:",
  "   Alt-M opens MACPAD's menu, F5 becomes a trigger, and the 15 keys",
  "   after it are learned while the prompt runs them. The demo then",
  "   presses Ctrl-2 (^@) to end learning, Num Lock, and F5: the macro",
  "   types the command again. HI holds one line for each run.",
];

// Code page 437 from 80h up, as the DOS screen shows it.
const cp437High =
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" +
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
export const fromCp437 = (text) => [...text].map((c) => (c.charCodeAt(0) >= 0x80 ? cp437High[c.charCodeAt(0) - 0x80] : c)).join("");

export const print = (lines) => { for (const line of lines) console.log(line); };
