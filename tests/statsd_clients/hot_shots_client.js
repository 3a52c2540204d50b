// Sends a fixed set of metrics to the agent's StatsD listener with the hot-shots client, used as
// its users use it. Run by program_statsd_test:
//
//   node hot_shots_client.js <node_modules> <udp|tcp|uds> <host:port|socket path>
//                            <statsd|dogstatsd> <buffered|unbuffered> <measure|last> <prefix>
//
// "measure" waits for the middle of a second that is not the last of the test's 10-second
// minute, sends everything within it and prints "sent <first second> <last second>". "last"
// does the same with a gauge, a set and a counter in the minute's last second.
'use strict';

const [modules, transport, target, mode, buffering, phase, p] = process.argv.slice(2);
const StatsD = require(`${modules}/hot-shots`);

// The client samples with Math.random(); every sampled call is sent here, so the rate the line
// carries is what the points must reflect.
Math.random = () => 0;

const options = {
  datadog: mode === 'dogstatsd',
  maxBufferSize: buffering === 'buffered' ? 1000 : 0,
  bufferFlushInterval: 50,
  errorHandler: (err) => { console.error(`hot-shots error: ${err}`); process.exitCode = 1; },
};
if (transport === 'uds') {
  options.protocol = 'uds';
  options.path = target;
} else {
  const colon = target.lastIndexOf(':');
  options.protocol = transport;
  options.host = target.slice(0, colon);
  options.port = Number(target.slice(colon + 1));
}
const client = new StatsD(options);

function last() {
  client.gauge(`${p}.last_gauge`, 6);
  client.set(`${p}.last_set`, 'a');
  client.set(`${p}.last_set`, 'b');
  client.increment(`${p}.last_count`);
}

function measure() {
  client.increment(`${p}.count`, 3, 0.5);  // 6
  client.increment(`${p}.count`);          // 7
  client.decrement(`${p}.count`, 2);       // 5
  client.gauge(`${p}.gauge`, 10);
  client.gaugeDelta(`${p}.gauge`, 5);
  client.gaugeDelta(`${p}.gauge`, -3);     // 12
  client.timing(`${p}.timer`, 250, 0.5);   // 500000 us
  client.timing(`${p}.timer`, 50);         // 550000 us
  client.histogram(`${p}.hist`, 7);        // 7000 us
  client.distribution(`${p}.dist`, 9);     // 9000 us
  client.set(`${p}.set`, 'alice');
  client.unique(`${p}.set`, 'bob');
  client.set(`${p}.set`, 'alice');         // 2 distinct
  client.increment(`${p}.tagged`, 1, ['env:prod']);
  client.increment(`${p}.tagged`, 2, ['env:dev', 'zone:a']);  // 3: tags fold
  client.gauge(`${p}.tagged_gauge`, 4, ['room:a']);
  client.gauge(`${p}.tagged_gauge`, 5, ['room:b']);           // 5: the last
  client.gauge(`${p}.zero`, 0);
  client.gauge(`${p}.negative`, -5);       // sent as a delta from 0
  client.gauge(`${p}.once`, 3);            // the series' first and only value
  client.decrement(`${p}.down`, 4);        // -4: a second below 0
  if (mode === 'dogstatsd') {
    client.event(`${p} deployed`, 'a DogStatsD event, skipped');
    client.check(`${p}.up`, client.CHECKS.OK);
  }
}

// The middle of a second: for "measure" not the last of the test's 10-second minute (so the
// measurement is in one upload), for "last" that last second.
function inMiddleOfSecond(fn) {
  const now = Date.now();
  const ms = now % 1000;
  const second = Math.floor(now / 1000);
  const usable = (second % 10 === 9) === (phase === 'last');
  if (ms >= 200 && ms < 400 && usable) return fn();
  setTimeout(() => inMiddleOfSecond(fn), ms < 200 && usable ? 200 - ms : 1200 - ms);
}

function send() {
  const first = Math.floor(Date.now() / 1000);
  if (phase === 'last') last(); else measure();
  client.close((err) => {
    if (err) { console.error(`close: ${err}`); process.exitCode = 1; }
    console.log(`sent ${first} ${Math.floor(Date.now() / 1000)}`);
  });
}

inMiddleOfSecond(send);
