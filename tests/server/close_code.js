// Connects to a WebSocket address as a browser would and prints the code the server closes the
// connection with. Qt's own client reports codes it does not know (such as 1013, "try again
// later") as protocol errors, so the relay's close codes are read with Node's ws instead.
const WebSocket = require('ws');

// A third argument is a room's pairing key, which a relay host sends.
const key = process.argv[3];
const socket = new WebSocket(process.argv[2], key ? { headers: { 'X-Veltrano-Pairing-Key': key } } : {});
socket.on('open', () => console.log('open'));
socket.on('close', (code) => {
  console.log(code);
  process.exit(0);
});
socket.on('error', () => {});
setTimeout(() => process.exit(1), 20000);
