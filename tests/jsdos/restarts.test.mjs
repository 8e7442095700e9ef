// The sessions' restart rule on its own: a fault of the emulator's own
// starts the run again, saying that the test goes on; any other failure
// ends it at once; the last fault is the answer when every run failed.
import { test } from "node:test";
import assert from "node:assert/strict";
import { withRestarts } from "./dos_session.mjs";

class Fault extends Error {}
const isFault = (e) => e instanceof Fault;

// Runs withRestarts with `outcomes` (Error to throw, or a value) one per
// run, and gives back what it gave or threw, the runs made and what it said.
async function restarts(outcomes) {
  const said = [];
  const error = console.error;
  console.error = (line) => said.push(line);
  let runs = 0;
  try {
    const value = await withRestarts(async () => {
      const outcome = outcomes[runs++];
      if (outcome instanceof Error) throw outcome;
      return outcome;
    }, { tries: 3, isFault });
    return { value, runs, said };
  } catch (e) {
    return { thrown: e, runs, said };
  } finally {
    console.error = error;
  }
}

test("a fault starts the run again and says the test goes on", async () => {
  const r = await restarts([new Fault("stalled"), new Fault("died"), "done"]);
  assert.equal(r.value, "done");
  assert.equal(r.runs, 3);
  assert.deepEqual(r.said, [
    "The emulator was restarted and the test goes on (start 2 of 3); it had stopped on its own: stalled",
    "The emulator was restarted and the test goes on (start 3 of 3); it had stopped on its own: died",
  ]);
});

test("a wrong answer of the guest is never tried again", async () => {
  const wrong = new Error("no marker");
  const r = await restarts([new Fault("stalled"), wrong, "done"]);
  assert.equal(r.thrown, wrong);
  assert.equal(r.runs, 2);
});

test("after the last run the fault itself is the answer, with nothing said for it", async () => {
  const last = new Fault("died again");
  const r = await restarts([new Fault("a"), new Fault("b"), last]);
  assert.equal(r.thrown, last);
  assert.equal(r.runs, 3);
  assert.equal(r.said.length, 2);
});
