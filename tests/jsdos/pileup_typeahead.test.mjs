// Keys typed while a program runs without reading the keyboard all arrive
// once it ends: here a whole command line for the shell that reads next.
import { test } from "node:test";
import assert from "node:assert/strict";
import { typeAhead } from "./pileup_session.mjs";

test("with PILEUP every key typed ahead arrives", async () => {
  assert.equal(await typeAhead(true), "0123456789abcdefghij\r\n");
});
