// The application as the phones' peer: veltrano playing the gamepad tester in a real window
// under Xvfb, its pad server on the local network, and a screenshot every few frames that the
// tests read the console's gamepads from.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import WebSocket from "ws";

import { readTester } from "./tester_screen.mjs";

export const PairingKey = "k7mq2xw9ab";
const ShotEvery = 4; // frames
const LastShot = 60 * 240;

export function temporaryFolder(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

export class App {
  // relay: the address prefix of a relay to join (VELTRANO_RELAY); none keeps the relay off.
  constructor({ relay } = {}) {
    this.folder = temporaryFolder("veltrano-phones-");
    this.shots = path.join(this.folder, "shots");
    fs.mkdirSync(this.shots);
    // A phone was paired before: the server starts at launch with this key.
    const config = path.join(this.folder, "config", "Veltrano");
    fs.mkdirSync(config, { recursive: true });
    fs.writeFileSync(path.join(config, "Veltrano.conf"), `[General]\nphonePadOn=true\nphonePadKey=${PairingKey}\n`);

    // Shots go to the working folder: short names keep the script within an environment
    // variable's size limit.
    const script = [];
    for (let frame = 30; frame <= LastShot; frame += ShotEvery)
      script.push(`${frame} shot ${String(frame).padStart(6, "0")}.png`);
    script.push(`${LastShot + 1} exit`);
    const env = { ...process.env, VELTRANO_SUPPORT: path.join(this.folder, "support"),
                  XDG_CONFIG_HOME: path.join(this.folder, "config"), SDL_AUDIODRIVER: "dummy", QT_QPA_PLATFORM: "xcb",
                  ASAN_OPTIONS: "detect_leaks=0", VELTRANO_TEST: script.join(";"),
                  VELTRANO_WINDOW: "640x360" };
    if (relay) {
      env.VELTRANO_RELAY = relay;
      delete env.VELTRANO_NO_RELAY;
    } else {
      env.VELTRANO_NO_RELAY = "1";
    }
    this.process = spawn("xvfb-run", ["-a", "-s", "-screen 0 1280x800x24", path.resolve(process.env.VELTRANO_PROGRAM),
                                      path.resolve(process.env.GAMES_FOLDER, "gamepad-tester.v32")], {
      cwd: this.shots,
      detached: true, // its own process group, so Xvfb goes with it
      stdio: ["ignore", "inherit", "inherit"],
      env,
    });
    this.exited = new Promise((resolve) => this.process.on("exit", resolve));
    this.running = true;
    this.exited.then(() => { this.running = false; });
    this.lastFrame = 0;
  }

  stop() {
    if (this.running) {
      try { process.kill(-this.process.pid, "SIGTERM"); } catch (e) { /* gone already */ }
    }
    fs.rmSync(this.folder, { recursive: true, force: true });
  }

  // The pad server's port: the first of 8732-8741 that accepts our pairing key (other programs
  // may hold the lower ones).
  async padPort(timeout = 60000) {
    const until = Date.now() + timeout;
    while (Date.now() < until) {
      if (!this.running) throw new Error("the application ended before its pad server answered");
      for (let port = 8732; port <= 8741; port++) {
        if (await accepts(`ws://127.0.0.1:${port}/ws?k=${PairingKey}`)) return port;
      }
      await sleep(250);
    }
    throw new Error("no pad server accepted the pairing key");
  }

  // Waits for a screenshot taken after this call whose tester screen satisfies the check; returns
  // that screen (the four ports).
  async screen(what, check, timeout = 20000) {
    const after = this.lastFrame;
    const until = Date.now() + timeout;
    let last = null;
    while (Date.now() < until) {
      const names = fs.readdirSync(this.shots).filter((name) => name.endsWith(".png")).sort();
      const newest = names.at(-1);
      if (newest && Number.parseInt(newest, 10) > after) {
        for (const name of names.slice(0, -1)) fs.rmSync(path.join(this.shots, name));
        this.lastFrame = Number.parseInt(newest, 10);
        last = readTester(path.join(this.shots, newest));
        if (check(last)) return last;
      } else if (!this.running) {
        break;
      }
      await sleep(50);
    }
    throw new Error(`the tester never showed ${what}; last seen: ${describe(last)}`);
  }

  // The first screenshot taken after this call.
  next() {
    return this.screen("a new screenshot", () => true);
  }

  // True when no screenshot arrives for a while: the game has ended.
  async gameEnded(timeout = 15000) {
    const until = Date.now() + timeout;
    while (Date.now() < until) {
      if (!this.running) return true;
      const before = this.newestFrame();
      await sleep(2000);
      if (this.newestFrame() === before) return true;
    }
    return false;
  }

  newestFrame() {
    const names = fs.readdirSync(this.shots).filter((name) => name.endsWith(".png")).sort();
    return names.length ? Number.parseInt(names.at(-1), 10) : 0;
  }
}

export function describe(screen) {
  if (!screen) return "no screenshot";
  return screen.map((port, i) => `P${i + 1} ${port.connected ? "connected" : "not connected"} holding [${[...port.held]}]`).join("; ");
}

export const step = (text) => console.log(`-- ${text}`);
// The controls each port holds, as "A+Left" texts.
export const held = (screen) => screen.map((port) => [...port.held].sort().join("+"));

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function accepts(address) {
  return new Promise((resolve) => {
    const socket = new WebSocket(address, { handshakeTimeout: 1000 });
    socket.on("open", () => { socket.close(); resolve(true); });
    socket.on("error", () => resolve(false));
    socket.on("unexpected-response", () => { socket.terminate(); resolve(false); });
  });
}
