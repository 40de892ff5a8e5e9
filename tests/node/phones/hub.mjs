// The catalog hub as the relay between phones and the application: veltrano-hub on a free
// loopback port with a fresh data folder.
import { spawn } from "node:child_process";
import fs from "node:fs";
import readline from "node:readline";

import { temporaryFolder } from "./app.mjs";

export class Hub {
  static async start() {
    const data = temporaryFolder("veltrano-hub-");
    const args = ["--listen", "127.0.0.1:0", "--data", data];
    if (process.env.HUB_SITE) args.push("--site", process.env.HUB_SITE);
    const child = spawn(process.env.HUB_PROGRAM, args, { stdio: ["ignore", "pipe", "inherit"],
                                                        env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0" } });
    const first = await new Promise((resolve, reject) => {
      readline.createInterface({ input: child.stdout }).once("line", resolve);
      child.once("exit", (code) => reject(new Error(`veltrano-hub ended (${code}) before saying where it listens`)));
    });
    const port = Number(/:(\d+)/.exec(first)?.[1]);
    if (!port) throw new Error(`veltrano-hub said ${first}`);
    return new Hub(child, data, port);
  }

  constructor(child, data, port) {
    this.child = child;
    this.data = data;
    this.port = port;
  }

  stop() {
    this.child.kill("SIGTERM");
    fs.rmSync(this.data, { recursive: true, force: true });
  }
}
