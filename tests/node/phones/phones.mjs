// Phones as a guest's phone runs the pad page: headless Chromium pages in landscape with a touch
// screen, each with its own storage (so its own phone id), reached through a host name that is
// not localhost so that the page is an insecure origin exactly as on a real network.
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");

export const LanHost = "phone-lan.test";

export async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    args: ["--no-sandbox", `--host-resolver-rules=MAP ${LanHost} 127.0.0.1`],
  });
}

// Where the page puts each control, by its element.
const Selectors = {
  A: ".btn.a", B: ".btn.b", X: ".btn.x", Y: ".btn.y", L: "#l", R: "#r", Start: "#start", Exit: "#exit",
};
const Directions = { Up: [0, -0.4], Down: [0, 0.4], Left: [-0.4, 0], Right: [0.4, 0] };

export class Phone {
  static async open(browser, address) {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true });
    const phone = new Phone(context, await context.newPage());
    phone.cdp = await context.newCDPSession(phone.page);
    await phone.page.goto(address);
    return phone;
  }

  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.touches = new Map(); // touch id → point
    this.nextTouch = 1;
  }

  close() { return this.context.close(); }

  view() { return this.page.evaluate(() => document.body.dataset.view); }
  text(selector) { return this.page.locator(selector).innerText(); }
  async waitForView(view, timeout = 15000) {
    await this.page.waitForFunction((v) => document.body.dataset.view === v, view, { timeout });
  }

  // Types the name and taps "Use joystick"; the pad's badge once it has a slot, e.g. "P2".
  async join(name) {
    await this.waitForView("name");
    await this.page.fill("#name-input", name);
    await this.page.getByText("Use joystick").tap();
    await this.waitForView("pad");
    return this.text("#slot");
  }

  // The middle of a control on the screen.
  async point(control) {
    const box = async (selector) => this.page.locator(selector).boundingBox();
    if (Directions[control]) {
      const pad = await box("#dpad");
      const [dx, dy] = Directions[control];
      return { x: pad.x + pad.width * (0.5 + dx), y: pad.y + pad.height * (0.5 + dy) };
    }
    const b = await box(Selectors[control]);
    return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  }

  // Touches go through the browser's own touch input, so the page sees what fingers make. That
  // input lifts all fingers at once, never one of several.
  async touch(type) {
    const touchPoints = type === "touchEnd" ? [] : [...this.touches].map(([id, p]) => ({ id, x: p.x, y: p.y }));
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }

  // Puts a finger down on a control; returns the finger.
  async press(control) {
    const finger = this.nextTouch++;
    this.touches.set(finger, await this.point(control));
    await this.touch("touchStart");
    return finger;
  }

  // Slides a finger that is down onto another control.
  async slide(finger, control) {
    this.touches.set(finger, await this.point(control));
    await this.touch("touchMove");
  }

  async liftAll() {
    this.touches.clear();
    await this.touch("touchEnd");
  }

  async tap(control) {
    await this.press(control);
    await this.liftAll();
  }
}
