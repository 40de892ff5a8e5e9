// Reads the gamepad tester cartridge's screen from the application's PNG screenshots (640 × 360,
// one pixel per console pixel): which ports say they are connected, which controls are held,
// and each control's counter, which shows -3600 until the control is first pressed.
import fs from "node:fs";
import zlib from "node:zlib";

// PNG, 8-bit RGBA or RGB, not interlaced: what the application writes.
export function decodePng(bytes) {
  let at = 8;
  let width = 0, height = 0, channels = 4;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("unexpected PNG layout");
      channels = { 2: 3, 6: 4 }[body[9]];
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  const previous = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? row[i - channels] : 0;
      const up = previous[i];
      const corner = i >= channels ? previous[i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      row[i] = (line[i] + predicted) & 0xff;
    }
    for (let x = 0; x < width; x++) {
      for (let c = 0; c < 3; c++) pixels[(y * width + x) * 4 + c] = row[x * channels + c];
      pixels[(y * width + x) * 4 + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
    row.copy(previous);
  }
  return { width, height, pixels };
}

export const Controls = ["Left", "Right", "Up", "Down", "Start", "A", "B", "X", "Y", "L", "R"];

const panelLeft = (port) => 6 + 158 * port;
const rowMiddle = (control) => 193 + 15 * Controls.indexOf(control);

function brightest(image, left, top, right, bottom) {
  let most = 0;
  for (let y = top; y <= bottom; y++)
    for (let x = left; x <= right; x++) {
      const at = (y * image.width + x) * 4;
      most = Math.max(most, image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]);
    }
  return most;
}

// The screen as the tester shows it, ports 0 to 3.
export function readTester(file) {
  const image = decodePng(fs.readFileSync(file));
  if (image.width !== 640 || image.height !== 360) throw new Error(`screenshot of ${image.width} × ${image.height}`);
  return [0, 1, 2, 3].map((port) => {
    const left = panelLeft(port);
    const light = (image.pixels[(46 * image.width + left + 135) * 4 + 1]); // the green of the connected light
    const held = new Set();
    const counters = {};
    for (const control of Controls) {
      const middle = rowMiddle(control);
      // A held control's name lights up in white or in its button's colour.
      if (brightest(image, left + 12, middle - 5, left + 60, middle + 5) > 200) held.add(control);
      counters[control] = regionKey(image, left + 80, middle - 6, left + 146, middle + 6);
    }
    return { connected: light > 150, held, counters };
  });
}

// The counter's pixels as a string, to compare with the same counter in another screenshot.
function regionKey(image, left, top, right, bottom) {
  const parts = [];
  for (let y = top; y <= bottom; y++)
    parts.push(image.pixels.subarray((y * image.width + left) * 4, (y * image.width + right + 1) * 4).toString("hex"));
  return parts.join("");
}
