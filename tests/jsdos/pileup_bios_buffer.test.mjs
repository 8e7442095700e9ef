// The same typing without PILEUP: the 15-key BIOS buffer keeps only the
// first 15 keys (the comparison that shows what PILEUP is for).
import { test } from "node:test";
import assert from "node:assert/strict";
import { typeAhead } from "./pileup_session.mjs";

test("without PILEUP only the first 15 keys typed ahead arrive", async () => {
  // DOSBox-X: js-dos's DOSBox traps when its BIOS buffer overflows.
  assert.equal(await typeAhead(false, "dosboxx"), "0123456789\r\n");
});
