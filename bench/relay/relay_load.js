// Relay load: ROOMS rooms, each a computer (host) and PHONES phones, every phone sending RATE
// messages a second through the relay at ADDRESS (a hub, or nginx in front of hubs) for SECONDS
// seconds. Each host proves its room's pairing key, as the application does, and sends every
// phone's text straight back to that phone, as the pad server's answers go; the phone times the
// round trip. Prints "ready" once every room is open, then one JSON line: messages sent and
// answered, round trips p50/p99 in ms.
//   node relay_load.js ws://127.0.0.1:PORT/ ROOMS PHONES RATE SECONDS
// Needs the ws package (tests/node/node_modules, through NODE_PATH).
const WebSocket = require('ws');
const crypto = require('crypto');

const [address, rooms, phones, rate, seconds] = [
  process.argv[2], +process.argv[3], +process.argv[4], +process.argv[5], +process.argv[6]];
const rtts = [];
let sent = 0, answered = 0, measuring = false;

function open(url, headers) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(url, { perMessageDeflate: false, headers });
    socket.once('open', () => resolve(socket));
    socket.once('error', reject);
    socket.once('unexpected-response', (request, response) =>
      reject(new Error(`${url}: HTTP ${response.statusCode}`)));
  });
}

async function room() {
  const key = crypto.randomBytes(8).toString('hex');
  const name = crypto.createHash('sha256').update(key).digest('hex');
  const host = await open(`${address}relay/host?room=${name}`, { 'X-Veltrano-Pairing-Key': key });
  // The relay hands the host {"m": phone, "d": text}; {"m": phone, "d": text} back goes to that phone.
  host.on('message', (data) => {
    const message = JSON.parse(data);
    if (message.d !== undefined) host.send(JSON.stringify({ m: message.m, d: message.d }));
  });
  const members = [];
  for (let index = 0; index < phones; ++index) {
    const phone = await open(`${address}relay/phone?room=${name}`);
    phone.on('message', (data) => {
      const stamp = Number(data.toString());
      if (!Number.isFinite(stamp)) return;
      ++answered;
      if (measuring) rtts.push(Number(process.hrtime.bigint() - BigInt(stamp)) / 1e6);
    });
    members.push(phone);
  }
  return members;
}

(async () => {
  const all = [];
  // Rooms open a few at a time: a burst of thousands of handshakes is not what is measured.
  for (let opened = 0; opened < rooms; opened += 50) {
    const batch = await Promise.all(Array.from({ length: Math.min(50, rooms - opened) }, room));
    batch.forEach((members) => all.push(...members));
  }
  console.log('ready'); // every room is open: the measured part starts
  // Every phone sends RATE a second: each 2 ms tick sends the next slice of phones in turn.
  const perTick = (all.length * rate) / 500;
  let due = 0, next = 0;
  const timer = setInterval(() => {
    for (due += perTick; due >= 1; --due) {
      all[next++ % all.length].send(String(process.hrtime.bigint()));
      ++sent;
    }
  }, 2);
  setTimeout(() => { measuring = true; }, 1000); // round trips after the first second's warm-up
  setTimeout(() => {
    clearInterval(timer);
    rtts.sort((a, b) => a - b);
    const at = (q) => (rtts.length ? rtts[Math.min(rtts.length - 1, Math.floor(rtts.length * q))] : null);
    console.log(JSON.stringify({ rooms, phones, rate, seconds, sent, answered,
      perSecond: Math.round(answered / (seconds + 1)), p50: at(0.5), p99: at(0.99) }));
    process.exit(0);
  }, seconds * 1000 + 1000);
})().catch((error) => { console.error(String(error)); process.exit(1); });
