#!/usr/bin/env python3
"""Sends a fixed set of metrics to the agent's StatsD listener with Debian's python3-statsd
client, used as its users use it. Run by program_statsd_test:

    python3 python_statsd_client.py <udp|tcp> <port> <measure|last> <prefix>

"measure" waits for the middle of a second that is not the last of the test's 10-second
minute, sends everything within it and prints "sent <first second> <last second>". "last" does
the same with a gauge, a set and a counter in the minute's last second.
"""

import random
import sys
import time

import statsd

transport, port, phase, p = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
# The client samples with random.random(); every sampled call is sent here, so the rate the
# line carries is what the points must reflect.
random.random = lambda: 0.0

# The middle of a second: for "measure" not the last of the test's 10-second minute (so the
# measurement is in one upload), for "last" that last second.
while not (0.2 <= time.time() % 1 < 0.4 and (int(time.time()) % 10 == 9) == (phase == "last")):
    time.sleep(0.01)
first = int(time.time())
if transport == "tcp":
    c = statsd.TCPStatsClient("127.0.0.1", port)
else:
    c = statsd.StatsClient("127.0.0.1", port)
if phase == "last":
    c.gauge(f"{p}.last_gauge", 6)
    c.set(f"{p}.last_set", "a")
    c.set(f"{p}.last_set", "b")
    c.incr(f"{p}.last_count")
else:
    c.incr(f"{p}.count", 3)
    c.decr(f"{p}.count")                  # 2
    c.incr(f"{p}.sampled", 1, rate=0.25)  # 4
    c.gauge(f"{p}.gauge", 10)
    c.gauge(f"{p}.gauge", 4, delta=True)  # 14
    c.timing(f"{p}.timer", 120)           # 120000 us
    c.set(f"{p}.set", "a")
    c.set(f"{p}.set", "b")
    c.set(f"{p}.set", "a")                # 2 distinct
    c.gauge(f"{p}.zero", 0)
    c.gauge(f"{p}.negative", -5)          # the client sends 0, then -5 as a delta
    c.gauge(f"{p}.once", 3)               # the series' first and only value
    c.decr(f"{p}.down", 4)                # -4: a second below 0
    # A pipeline packs its lines into one datagram.
    with c.pipeline() as pipe:
        pipe.incr(f"{p}.piped", 2)
        pipe.gauge(f"{p}.piped_gauge", 3)
        pipe.timing(f"{p}.piped_timer", 5)  # 5000 us
if transport == "tcp":
    c.close()
print(f"sent {first} {int(time.time())}", flush=True)
