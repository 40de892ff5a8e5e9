// A phone that cannot reach the computer plays through the hub's relay: the page served by the
// hub at /veltrano/pad/ joins the room named after the pairing key's digest, and its buttons reach
// the application's pad server next to a phone on the local network.
import assert from "node:assert/strict";

import { App, PairingKey, held, step } from "./app.mjs";
import { Hub } from "./hub.mjs";
import { LanHost, Phone, launchBrowser } from "./phones.mjs";


const hub = await Hub.start();
const app = new App({ relay: `ws://127.0.0.1:${hub.port}/relay/host?room=` });
const browser = await launchBrowser();
try {
  const port = await app.padPort();
  await app.screen("the tester running", (s) => s[0].connected);

  step("a phone on the local network and a phone through the relay join");
  const near = await Phone.open(browser, `http://${LanHost}:${port}/#${PairingKey}`);
  assert.equal(await near.join("Ann"), "P1");
  const far = await Phone.open(browser, `http://${LanHost}:${hub.port}/veltrano/pad/#${PairingKey}`);
  assert.equal(await far.join("Bo"), "P2", "the relayed phone's gamepad");
  assert.equal(await far.text("#who"), "Bo");
  await app.screen("ports 1 and 2 connected", (s) => s[0].connected && s[1].connected && !s[2].connected);

  step("both play");
  await near.press("X");
  await far.press("A");
  await far.press("Left");
  await app.screen("X on P1, A and Left on P2", (s) => held(s).join(",") === "X,A+Left,,");
  await near.liftAll();
  await far.liftAll();
  await app.screen("every button let go", (s) => s.every((p) => p.held.size === 0));

  step("the relayed phone leaves");
  await far.page.locator("#leave").tap();
  await far.waitForView("name");
  await app.screen("port 2 no longer connected", (s) => !s[1].connected);
  console.log("the relayed phone played");
} catch (error) {
  console.error(error);
  process.exitCode = 1;
} finally {
  await browser.close();
  app.stop();
  hub.stop();
}
