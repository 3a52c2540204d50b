// Sends one counter increment every 20 ms with the hot-shots client over a Unix datagram socket,
// unbuffered (one datagram each), until the stop file appears; then prints
// "sent <increments> errors <errors>". Run by program_systemd_test across restarts of the
// service that holds the socket.
//
//   node hot_shots_steady.js <node_modules> <socket path> <counter name> <stop file>
'use strict';

const fs = require('fs');

const [modules, path, name, stopFile] = process.argv.slice(2);
const StatsD = require(`${modules}/hot-shots`);

let errors = 0;
const client = new StatsD({
  protocol: 'uds',
  path,
  maxBufferSize: 0,
  errorHandler: (err) => {
    errors += 1;
    console.error(`hot-shots error: ${err}`);
  },
});

let sent = 0;
const timer = setInterval(() => {
  if (fs.existsSync(stopFile)) {
    clearInterval(timer);
    client.close((err) => {
      if (err) {
        errors += 1;
        console.error(`close: ${err}`);
      }
      console.log(`sent ${sent} errors ${errors}`);
    });
    return;
  }
  client.increment(name, 1);
  sent += 1;
}, 20);
