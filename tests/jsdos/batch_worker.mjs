// Runs one batch session in its own process (see runBatch in dos_session.mjs)
// and sends back the files asked for.
import { DosSession } from "./dos_session.mjs";

process.on("message", async ({ options, doneFile, collect, timeoutMs }) => {
  const files = Object.fromEntries(Object.entries(options.files || {}).map(([k, v]) => [k, Buffer.from(v, "base64")]));
  const dos = await DosSession.start({ ...options, files });
  await dos.waitForFile(doneFile, timeoutMs);
  const present = await dos.files();
  const out = {};
  for (const name of collect) {
    if (present.has(name.toUpperCase())) out[name] = (await dos.waitForFile(name)).toString("base64");
  }
  process.send({ files: out }, () => process.exit(0));
});
