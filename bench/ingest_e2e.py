#!/usr/bin/env python3
"""End-to-end ingest benchmark: hv-aggregator against a raw receive ceiling, in one run.

The agent runs on CPU 0 (it pins itself to the CPU it starts on) and hv-loadgen on CPU 1. For
every rate, a raw receiver (a program that only counts what arrives, started on CPU 0 with the
same load) is run first, then the same load goes to the agent. Printed per rate: lines/s and
loss of both, the agent's whole-process CPU seconds per million lines, and the ratio of the
lines/s the agent took to those the raw receiver took.

    bench/ingest_e2e.py --agent build/release/src/app/hv-aggregator \\
        --loadgen build/release/tools/hv-loadgen --rawsink path/to/rawsink.c \\
        --per 16 --rates 4000000,6000000,8000000,0 [--format statsd]

--rawsink takes the receiver's C source (built here with gcc -O2) or a built binary; it must
print "ready" on stderr once bound and end with a key=value line holding lines_recv and
kernel_drops. A rate of 0 is flat out. Agent loss comes from the socket's drop counter in
/proc/net/udp, agent CPU from /proc/<pid>/stat. --format statsd sends the same observations as
StatsD lines (name:1|c, name:v|g) to the agent's StatsD listener instead of text lines;
--timers P makes P of every 100 names StatsD timers (name:v|ms) instead; --tags gives every StatsD
line DogStatsD tags (status, host, env; fixed per name, so the series are the same), and
--statsd-tags KEYS sets the agent's statsd-tags option to write the listed ones into the names;
--timer-stats LIST sets its statsd-timer-stats (empty: the timers' statistics off).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time


def udp_drops(port):
    suffix = ":%04X" % port
    with open("/proc/net/udp") as f:
        for line in f:
            fields = line.split()
            if len(fields) > 12 and fields[1].endswith(suffix):
                return int(fields[12])
    return 0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_loadgen(args, port, rate):
    cmd = ["taskset", "-c", "1", args.loadgen, "-mode", args.format, "-target", f"127.0.0.1:{port}",
           "-per", str(args.per), "-names", str(args.names), "-count", str(args.count),
           "-rate", str(rate), "-timers", str(args.timers)] + (["-tags"] if args.tags else [])
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=600).stdout
    m = re.search(r"sent (\d+) observations in (\d+) messages in ([\d.]+)s", out)
    if not m:
        sys.exit(f"hv-loadgen printed no summary: {out!r}")
    return int(m.group(1)), float(m.group(3))


def run_raw(args, rawsink, port, rate):
    p = subprocess.Popen(["taskset", "-c", "0", rawsink, "-p", str(port), "-R", "33554432",
                          "-n", str(args.count), "-I", "2"], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True)
    if "ready" not in p.stderr.readline():
        sys.exit("the raw receiver did not start")
    sent, secs = run_loadgen(args, port, rate)
    out, _ = p.communicate(timeout=60)
    stats = dict(kv.split("=", 1) for kv in out.split() if "=" in kv)
    got = int(stats.get("lines_recv", 0))
    return sent, secs, max(0, sent - got)


def start_agent(args, work, port):
    conf = os.path.join(work, "none.conf")
    with open(conf, "w") as f:
        f.write("{}\n")
    log = open(os.path.join(work, "agent.log"), "w")
    # The load goes to `port`: the text listener's, or the StatsD listener's with --format statsd.
    listen = ["-aggr-uri", f"127.0.0.1:{port}"]
    if args.format == "statsd":
        listen = ["-aggr-uri", f"127.0.0.1:{port + 2}", "-statsd-uri", f"127.0.0.1:{port}"]
        if args.statsd_tags:
            listen += ["-statsd-tags", args.statsd_tags]
        if args.timer_stats is not None:
            listen += ["-statsd-timer-stats", args.timer_stats]
    cmd = ["taskset", "-c", "0", args.agent, "-config-file", conf,
           *listen, "-aggr-bin-uri", f"127.0.0.1:{port + 1}",
           "-api-uri", "http://127.0.0.1:1/api", "-api-token", "bench", "-host-id", "1",
           "-lock-dir", work, "-save-file", os.path.join(work, "state.dat"), "-log-type", "stderr"]
    p = subprocess.Popen(cmd, stdout=log, stderr=log)
    deadline = time.time() + 30
    while not listening(port):
        if time.time() > deadline or p.poll() is not None:
            sys.exit(f"the agent did not start listening; see {log.name}")
        time.sleep(0.1)
    return p


def listening(port):
    suffix = ":%04X" % port
    with open("/proc/net/udp") as f:
        return any(len(l.split()) > 1 and l.split()[1].endswith(suffix) for l in f)


def run_agent(args, pid, port, rate):
    d0, c0 = udp_drops(port), cpu_seconds(pid)
    sent, secs = run_loadgen(args, port, rate)
    time.sleep(1.5)  # the queue drains; the socket's counter settles
    d1, c1 = udp_drops(port), cpu_seconds(pid)
    return sent, secs, (d1 - d0) * args.per, c1 - c0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--agent", required=True)
    ap.add_argument("--loadgen", required=True)
    ap.add_argument("--rawsink", required=True)
    ap.add_argument("--per", type=int, default=16, help="lines per datagram")
    ap.add_argument("--names", type=int, default=10000)
    ap.add_argument("--count", type=int, default=30000000, help="lines per run")
    ap.add_argument("--rates", default="4000000,6000000,8000000,0")
    ap.add_argument("--port", type=int, default=9460)
    ap.add_argument("--format", choices=["text", "statsd"], default="text",
                    help="the line format sent to the agent")
    ap.add_argument("--tags", action="store_true",
                    help="with --format statsd: every line carries DogStatsD tags")
    ap.add_argument("--statsd-tags", default="",
                    help="the agent's statsd-tags option (tag keys written into the names)")
    ap.add_argument("--timers", type=int, default=0,
                    help="with --format statsd: percent of the names sent as timers")
    ap.add_argument("--timer-stats", default=None,
                    help="the agent's statsd-timer-stats option (default: the agent's default; "
                         "empty: no statistics)")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="hv-e2e-")
    rawsink = args.rawsink
    if rawsink.endswith(".c"):
        rawsink = os.path.join(work, "rawsink")
        subprocess.run(["gcc", "-O2", "-Wall", "-o", rawsink, args.rawsink], check=True)
    agent_port, raw_port = args.port, args.port + 10
    agent = start_agent(args, work, agent_port)
    try:
        # One unreported run first: the agent's first observations create its series and grow
        # its buffers, which is not the steady state measured.
        run_agent(args, agent.pid, agent_port, 0)
        print(f"{args.format} format, {args.per} lines per datagram, {args.names} names, "
              f"{args.timers}% timers, tags {'on' if args.tags else 'off'} "
              f"(statsd-tags {args.statsd_tags or 'unset'}), "
              f"timer statistics {'default' if args.timer_stats is None else repr(args.timer_stats)}, "
              f"{args.count} lines per run")
        print("| offered | raw: taken lines/s | raw loss | agent: taken lines/s | agent loss "
              "| agent CPU-s/M | agent / raw |")
        print("|---|---|---|---|---|---|---|")
        for rate in [int(r) for r in args.rates.split(",")]:
            rs, rsec, rlost = run_raw(args, rawsink, raw_port, rate)
            s, sec, lost, cpu = run_agent(args, agent.pid, agent_port, rate)
            offered = "flat out" if rate == 0 else f"{rate / 1e6:.1f} M/s"
            raw_taken = (rs - rlost) / rsec
            taken = (s - lost) / sec
            print(f"| {offered} | {raw_taken / 1e6:.2f} M | {100 * rlost / rs:.3f}% "
                  f"| {taken / 1e6:.2f} M | {100 * lost / s:.3f}% | {cpu / (s / 1e6):.3f} "
                  f"| {taken / raw_taken:.2f} |", flush=True)
    finally:
        agent.terminate()
        agent.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
