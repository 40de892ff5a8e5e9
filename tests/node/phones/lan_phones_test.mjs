// Four phones on the local network play the gamepad tester: each takes its own gamepad, taps and
// held buttons (one finger or two, sliding between buttons) reach the console's gamepads, a
// reloaded page gets its gamepad back, a fifth phone takes one over, a phone that leaves frees
// its gamepad, and the Exit control ends the game.
import assert from "node:assert/strict";

import { App, PairingKey, describe, held, step } from "./app.mjs";
import { LanHost, Phone, launchBrowser } from "./phones.mjs";

const counterMoved = (before, now, port, control) => before[port].counters[control] !== now[port].counters[control];

const app = new App();
const browser = await launchBrowser();
try {
  const port = await app.padPort();
  const address = `http://${LanHost}:${port}/#${PairingKey}`;
  await app.screen("the tester with only port 1 connected",
                   (s) => s[0].connected && !s[1].connected && !s[2].connected && !s[3].connected);

  step("four phones join, one after the other");
  const phones = [];
  for (const [i, name] of ["Ann", "Bo", "Cy", "Di"].entries()) {
    const phone = await Phone.open(browser, address);
    assert.equal(await phone.join(name), `P${i + 1}`, `${name}'s gamepad`);
    assert.equal(await phone.text("#who"), name);
    phones.push(phone);
  }
  const [ann, bo, cy, di] = phones;
  assert.match(await ann.text("#where"), /\S/, "the computer's name is shown");
  const idle = await app.screen("all four ports connected, nothing held",
                                (s) => s.every((p) => p.connected && p.held.size === 0));

  step("held buttons stay held while the fingers stay down");
  await bo.press("A");
  await cy.press("Up");
  await cy.press("R");
  await di.press("Start");
  const holding = (s) => held(s).join(",") === ",A,R+Up,Start";
  await app.screen("A on P2, Up and R on P3, Start on P4", holding);
  // Well past the second after which a silent phone's buttons count as let go.
  await new Promise((resolve) => setTimeout(resolve, 2500));
  const later = await app.next();
  assert.ok(holding(later), `the buttons were let go: ${describe(later)}`);
  for (const phone of [bo, cy, di]) await phone.liftAll();
  await app.screen("every button let go", (s) => s.every((p) => p.held.size === 0));

  step("taps are never lost");
  await ann.tap("B");
  await di.tap("X");
  await app.screen("B counted on P1 and X on P4",
                   (s) => counterMoved(idle, s, 0, "B") && counterMoved(idle, s, 3, "X") &&
                          !counterMoved(idle, s, 0, "X") && !counterMoved(idle, s, 3, "B"));

  step("a finger slides from one button to the next");
  const finger = await bo.press("Y");
  await app.screen("Y held on P2", (s) => held(s)[1] === "Y");
  await bo.slide(finger, "X");
  await app.screen("X held on P2 instead of Y", (s) => held(s)[1] === "X");
  await bo.liftAll();

  step("a reloaded page gets its gamepad back");
  await cy.page.reload();
  await cy.waitForView("pad");
  assert.equal(await cy.text("#slot"), "P3");
  await cy.press("L");
  await app.screen("L held on P3", (s) => held(s)[2] === "L");
  await cy.liftAll();

  step("a fifth phone takes a gamepad over");
  const eve = await Phone.open(browser, address);
  await eve.waitForView("name");
  await eve.page.fill("#name-input", "Eve");
  await eve.page.getByText("Use joystick").tap();
  await eve.waitForView("full");
  const takers = await eve.page.locator("#takers button").allInnerTexts();
  assert.deepEqual(takers.map((t) => t.replace(/\s+/g, " ")), ["P1 Ann", "P2 Bo", "P3 Cy", "P4 Di"]);
  await eve.page.locator("#takers button", { hasText: "Bo" }).tap();
  await eve.waitForView("pad");
  assert.equal(await eve.text("#slot"), "P2");
  await bo.waitForView("kicked");
  assert.equal(await bo.text("#kicked-text"), "Eve took over P2.");
  await bo.page.getByText("Join again").tap();
  await bo.waitForView("name");
  await eve.press("A");
  await app.screen("A held on P2 by the new phone", (s) => held(s)[1] === "A");
  await eve.liftAll();

  step("a phone that leaves frees its gamepad");
  await di.page.locator("#leave").tap();
  await di.waitForView("name");
  await app.screen("port 4 no longer connected", (s) => !s[3].connected && s[2].connected);

  step("the Exit control ends the game");
  await ann.press("Exit");
  assert.ok(await app.gameEnded(), "the game kept running");
  console.log("all phones played");
} catch (error) {
  console.error(error);
  process.exitCode = 1;
} finally {
  await browser.close();
  app.stop();
}
