#!/usr/bin/env python3
"""Hostile senders against the real agent: what one buggy or hostile local program can make it
hold, and whether good senders still get through. Run by hand (each scenario takes a minute or
more); it prints one block of figures per scenario.

    bench/hostile_senders.py --build build/release [--scenarios flood,collide,scatter,unix,garbage]
    bench/hostile_senders.py --build build/release --scenarios outage [--agent old/hv-aggregator]

  flood    10 M unique names sent flat out (binary UDP, hv-loadgen) for --flood-seconds while a
           second sender reports 20 known series over the text protocol: the agent's peak RSS
           against the bound the series limit implies, and whether every known series has a
           point in every second of the uploads.
  collide  good text traffic at a fixed rate, alone and beside a sender of 200 000 names
           crafted to share one hash under a hash without a key: lines/s taken in both runs.
  scatter  binary messages whose seconds are scattered and decreasing, against the same count
           with the current second: the agent's CPU seconds in both, and uploads per minute.
  unix     2 000 idle Unix-domain connections: the agent's descriptors and threads, a UDP
           sender meanwhile, and how long a good Unix client takes to deliver.
  garbage  malformed lines flat out beside good lines: how many lines the log grows by a
           minute, and whether the good series keep arriving.
  outage   --outage-names series at --outage-rate lines/s while the API refuses uploads
           (backlog 2, so minutes go to the spool), the agent stopped and started in the
           middle, then the API accepts again: the agent's peak RSS in each part of the outage
           and while the spooled and backlogged minutes are sent again, and how long the
           spool took to empty. --agent runs another build of the agent (before and after).

Every sender and the API sink use loopback only; every loop is bounded in time.
"""

import argparse
import json
import os
import random
import re
import resource
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ingest_e2e import cpu_seconds, udp_drops  # noqa: E402

MINUTE = 10  # __HV_TEST_MINUTE_SECONDS: a "minute" of the agent lasts this long


def free_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Agent:
    running = set()  # stopped by main() when a scenario fails half way

    def __init__(self, build, work, extra=(), minute=MINUTE, sink_args=(), binary=None):
        self.work = work
        self.text_port = free_port()
        self.bin_port = free_port()
        self.record = os.path.join(work, "sink.jsonl")
        self.sink = subprocess.Popen([os.path.join(build, "tools/hv-api-sink"), "--port", "0",
                                      "--record", self.record] + list(sink_args),
                                     stdout=subprocess.PIPE, text=True)
        m = re.search(r"(\d+)", self.sink.stdout.readline())
        sink_port = int(m.group(1))
        conf = os.path.join(work, "none.conf")
        with open(conf, "w") as f:
            f.write("{}\n")
        self.log_path = os.path.join(work, "agent.log")
        self.log = open(self.log_path, "w")
        env = dict(os.environ, __HV_TEST_MINUTE_SECONDS=str(minute))
        cmd = ["taskset", "-c", "0", binary or os.path.join(build, "src/app/hv-aggregator"),
               "-config-file", conf, "-aggr-uri", f"127.0.0.1:{self.text_port}",
               "-aggr-bin-uri", f"127.0.0.1:{self.bin_port}",
               "-api-uri", f"http://127.0.0.1:{sink_port}/api", "-api-token", "bench",
               "-host-id", "1", "-fetch-config=false", "-lock-dir", work,
               "-save-file", os.path.join(work, "state.dat"), "-log-type", "stderr"] + list(extra)
        self.proc = subprocess.Popen(cmd, stdout=self.log, stderr=self.log, env=env)
        Agent.running.add(self)
        deadline = time.time() + 30
        while not self.listening():
            if time.time() > deadline or self.proc.poll() is not None:
                sys.exit(f"the agent did not start; see {self.log_path}")
            time.sleep(0.1)

    def listening(self):
        suffix = ":%04X" % self.text_port
        with open("/proc/net/udp") as f:
            return any(len(l.split()) > 1 and l.split()[1].endswith(suffix) for l in f)

    def status(self, key):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
        return 0

    def watch_rss(self, every=0.1):
        """Samples the agent's RSS from now on; the function returned stops and gives the peak
        (KiB)."""
        peak = [self.status("VmRSS")]
        done = threading.Event()

        def watch():
            while not done.is_set():
                peak[0] = max(peak[0], self.status("VmRSS"))
                done.wait(every)

        w = threading.Thread(target=watch)
        w.start()

        def stop():
            done.set()
            w.join()
            return peak[0]
        return stop

    def fds(self):
        return len(os.listdir(f"/proc/{self.proc.pid}/fd"))

    def cpu(self):
        return cpu_seconds(self.proc.pid)

    def uploads(self):
        out = []
        if not os.path.exists(self.record):
            return out
        with open(self.record) as f:
            for line in f:
                r = json.loads(line)
                if r["path"] != "/api/v2/metrics/series":
                    continue
                try:
                    body = json.loads(r["body"] or "[]")
                except ValueError:  # a body the sink could not unpack (see body_error)
                    continue
                out.append((r["time_ms"], body))
        return out

    def points(self, names):
        """Seconds with a point, per name, over every upload."""
        got = {n: set() for n in names}
        for _, body in self.uploads():
            for hm in body:
                for s in hm["metrics"]:
                    if s["name"] in got:
                        for p in s["points"]:
                            got[s["name"]].add(s["startts"] + p["X"])
        return got

    def stop(self):
        Agent.running.discard(self)
        self.proc.terminate()
        try:
            self.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.sink.terminate()
        self.sink.wait(timeout=10)
        self.log.close()


def binary_message(host, ts, records):
    body = b"".join(struct.pack(">dcB", v, t, len(n)) + n for v, t, n in records)
    return struct.pack(">HHQI", 16 + len(body), len(records), host, ts) + body


def good_text_sender(port, names, stop, every=0.2):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    data = "".join(f"{n} 1 c\n" for n in names).encode()
    while not stop.is_set():
        s.sendto(data, ("127.0.0.1", port))
        stop.wait(every)


def run_loadgen(build, args):
    out = subprocess.run(["taskset", "-c", "1", os.path.join(build, "tools/hv-loadgen")] + args,
                         capture_output=True, text=True, timeout=900).stdout
    m = re.search(r"sent (\d+) observations in (\d+) messages in ([\d.]+)s", out)
    return (int(m.group(1)), float(m.group(3))) if m else (0, 0.0)


def complete(agent, names, first, last):
    """Known series with a point in every second from `first` to `last`."""
    got = agent.points(names)
    want = set(range(first, last + 1))
    return sum(1 for n in names if want <= got[n]), len(names)


def scenario_flood(a):
    work = tempfile.mkdtemp(prefix="hv-flood-")
    cap = a.max_series
    agent = Agent(a.build, work, [f"-max-series={cap}"])
    names = [f"good.series{i}" for i in range(20)]
    stop = threading.Event()
    t = threading.Thread(target=good_text_sender, args=(agent.text_port, names, stop))
    t.start()
    time.sleep(3)
    start = int(time.time()) + 1
    peak_rss = agent.watch_rss(0.2)
    sent, secs = run_loadgen(a.build, ["-mode", "binary", "-target", f"127.0.0.1:{agent.bin_port}",
                                       "-names", "10000000", "-per", "100", "-rate", "0",
                                       "-duration", str(a.flood_seconds)])
    end = int(time.time()) - 1
    time.sleep(3 * MINUTE)
    peak = peak_rss()
    stop.set()
    t.join()
    ok, total = complete(agent, names, start, end)
    refused = sum(1 for l in open(agent.log_path) if "series limit" in l)
    agent.stop()
    print(f"flood: {sent} observations of unique names in {secs:.1f}s "
          f"({sent / max(secs, 1e-9) / 1e6:.2f} M/s), max-series {cap}")
    print(f"  peak RSS {peak / 1024:.0f} MiB (bound from the limit: {cap * 1.2 / 1024:.0f} MiB "
          f"of series + the agent's base)")
    print(f"  known series complete in every second {start}..{end}: {ok}/{total}")
    print(f"  series-limit warning lines: {refused}")


def crafted_names(n):
    zeroing = struct.pack("<Q", 0xD6E8FEB86659FD93)
    return [zeroing + struct.pack("<Q", i) + b"x" * 16 for i in range(n)]


def scenario_collide(a):
    results = []
    for hostile in (False, True):
        work = tempfile.mkdtemp(prefix="hv-collide-")
        agent = Agent(a.build, work)
        stop = threading.Event()
        threads = []
        if hostile:
            names = crafted_names(200_000)

            def send():
                s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                msgs = []
                for i in range(0, len(names), 500):
                    msgs.append([(1.0, b"g", n) for n in names[i:i + 500]])
                while not stop.is_set():
                    for recs in msgs:
                        if stop.is_set():
                            break
                        s.sendto(binary_message(0, int(time.time()), recs),
                                 ("127.0.0.1", agent.bin_port))
                        time.sleep(0.002)

            threads.append(threading.Thread(target=send))
            threads[-1].start()
            time.sleep(5)
        d0 = udp_drops(agent.text_port)
        sent, secs = run_loadgen(a.build, ["-mode", "text", "-target",
                                           f"127.0.0.1:{agent.text_port}", "-per", "16",
                                           "-names", "10000", "-rate", str(a.collide_rate),
                                           "-count", str(a.collide_rate * 10)])
        time.sleep(1.5)
        lost = (udp_drops(agent.text_port) - d0) * 16
        stop.set()
        for t in threads:
            t.join()
        agent.stop()
        results.append(((sent - lost) / max(secs, 1e-9), lost))
    print(f"collide: good text lines at {a.collide_rate}/s")
    print(f"  alone: {results[0][0] / 1e6:.2f} M lines/s taken, {results[0][1]} lost")
    print(f"  beside 200 000 crafted names: {results[1][0] / 1e6:.2f} M lines/s taken, "
          f"{results[1][1]} lost; ratio {results[1][0] / max(results[0][0], 1e-9):.3f}")


def scenario_scatter(a):
    figures = []
    for scattered in (False, True):
        work = tempfile.mkdtemp(prefix="hv-scatter-")
        agent = Agent(a.build, work)
        names = [f"scatter.m{i}".encode() for i in range(200)]
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        rnd = random.Random(1)
        c0 = agent.cpu()
        t0 = time.time()
        ts = int(time.time()) + 100_000
        sent = 0
        while time.time() - t0 < a.scatter_seconds:
            now = int(time.time())
            if scattered:
                ts -= rnd.randint(1, 3)  # decreasing, far from the clock and near it by turns
                stamp = ts if rnd.random() < 0.5 else now - rnd.randint(-3 * MINUTE, 6 * MINUTE)
            else:
                stamp = now
            s.sendto(binary_message(0, stamp, [(1.0, b"g", n) for n in names]),
                     ("127.0.0.1", agent.bin_port))
            sent += 1
            if sent % 50 == 0:
                time.sleep(0.001)
        time.sleep(2 * MINUTE)
        cpu = agent.cpu() - c0
        ups = agent.uploads()
        span = (ups[-1][0] - ups[0][0]) / 1000 if len(ups) > 1 else 0
        agent.stop()
        figures.append((sent, cpu, len(ups), span))
    for label, (sent, cpu, n, span) in zip(("current second", "scattered"), figures):
        print(f"scatter ({label}): {sent} messages of 200 records, agent CPU {cpu:.2f}s, "
              f"{n} uploads over {span:.0f}s (a minute is {MINUTE}s here)")


def scenario_unix(a):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, 4096), max(hard, 4096)))
    work = tempfile.mkdtemp(prefix="hv-unix-")
    path = os.path.join(work, "agent.gob")
    agent = Agent(a.build, work, [f"-aggr-unix-bin-uri={path}"], minute=60)
    time.sleep(1)
    base_fds, base_threads = agent.fds(), agent.status("Threads")
    idle = []
    for _ in range(2000):
        c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            c.connect(path)
        except OSError:
            pass
        idle.append(c)
    time.sleep(2)
    fds, threads = agent.fds(), agent.status("Threads")
    # A UDP sender meanwhile.
    stop = threading.Event()
    t = threading.Thread(target=good_text_sender, args=(agent.text_port, ["udp.during"], stop))
    t.start()
    start = time.time()
    delivered = None
    while time.time() - start < 60:
        c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            c.connect(path)
            c.settimeout(0.5)
            c.sendall(binary_message(0, int(time.time()), [(1.0, b"g", b"unix.good")]))
            # A refused connection is closed by the agent at once: the peer then reads the end.
            try:
                if c.recv(1) == b"":
                    raise OSError("closed")
            except socket.timeout:
                delivered = time.time() - start
                c.close()
                break
        except OSError:
            pass
        c.close()
        time.sleep(1)
    later_fds = agent.fds()
    time.sleep(2 * MINUTE)
    stop.set()
    t.join()
    for c in idle:
        c.close()
    udp = agent.points(["udp.during"])["udp.during"]
    agent.stop()
    print(f"unix: 2000 idle connections; agent descriptors {base_fds} before, {fds} with them "
          f"(cap 64), {later_fds} after the idle ones were closed; threads {base_threads} -> "
          f"{threads}")
    print(f"  good client delivered after {delivered if delivered is None else round(delivered, 1)}"
          f" s; UDP sender meanwhile: {len(udp)} seconds with points")


def scenario_garbage(a):
    work = tempfile.mkdtemp(prefix="hv-garbage-")
    agent = Agent(a.build, work)
    names = [f"good.g{i}" for i in range(5)]
    stop = threading.Event()
    t = threading.Thread(target=good_text_sender, args=(agent.text_port, names, stop))
    t.start()
    time.sleep(2)
    lines0 = sum(1 for _ in open(agent.log_path))
    start = int(time.time()) + 1
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    junk = [b"\x1b[2J\x07bad line %d\r\n" % i + b"12x \xff\xfe 1 q\n" * 50 for i in range(64)]
    sent = 0
    t0 = time.time()
    while time.time() - t0 < a.garbage_seconds:
        s.sendto(junk[sent % 64], ("127.0.0.1", agent.text_port))
        sent += 1
    end = int(time.time()) - 1
    time.sleep(2 * MINUTE)
    stop.set()
    t.join()
    grown = sum(1 for _ in open(agent.log_path)) - lines0
    raw = sum(1 for l in open(agent.log_path, "rb") if b"\x1b" in l)
    ok, total = complete(agent, names, start + 1, end - 1)
    agent.stop()
    print(f"garbage: {sent} datagrams of 101 malformed lines in {a.garbage_seconds}s; the log "
          f"grew by {grown} lines ({grown * 60 / a.garbage_seconds:.0f} a minute), "
          f"{raw} with a raw escape byte")
    print(f"  good series complete in every second: {ok}/{total}")


def scenario_outage(a):
    work = tempfile.mkdtemp(prefix="hv-outage-")
    down = os.path.join(work, "down")
    open(down, "w").close()
    spool = os.path.join(work, "spool")
    extra = ["-backlog=2", f"-max-series={max(a.outage_names * 2, 1000)}"]
    sink = ["--status-while", f"/metrics/series=503,{down}"]
    part = a.outage_minutes * MINUTE // 2

    def loaded(agent, seconds, until=None):
        """Peak RSS (KiB) while hv-loadgen sends for `seconds`, and the seconds until `until()`
        held (None: never)."""
        peak_rss = agent.watch_rss()
        gen = subprocess.Popen(["taskset", "-c", "1", os.path.join(a.build, "tools/hv-loadgen"),
                                "-mode", "text", "-target", f"127.0.0.1:{agent.text_port}",
                                "-names", str(a.outage_names), "-rate", str(a.outage_rate),
                                "-duration", str(seconds)], stdout=subprocess.DEVNULL)
        t0 = time.time()
        took = None
        while gen.poll() is None:
            if until is not None and took is None and until():
                took = time.time() - t0
            time.sleep(0.2)
        return peak_rss(), took

    def spooled():
        return sorted(f for f in os.listdir(spool) if f.endswith(".json.gz")) \
            if os.path.isdir(spool) else []

    agent = Agent(a.build, work, extra, sink_args=sink, binary=a.agent)
    first, _ = loaded(agent, part)
    agent.stop()
    after_first = spooled()
    agent = Agent(a.build, work, extra, sink_args=sink, binary=a.agent)
    second, _ = loaded(agent, part)
    waiting = spooled()
    sizes = [os.path.getsize(os.path.join(spool, f)) for f in waiting]
    os.remove(down)  # the API accepts again
    drain, took = loaded(agent, a.drain_seconds, until=lambda: not spooled())
    left = spooled()
    agent.stop()
    print(f"outage: {a.outage_names} series at {a.outage_rate} lines/s, {MINUTE}-second minutes, "
          f"backlog 2, the API refusing uploads for {2 * part}s with a stop and start in the "
          f"middle ({len(after_first)} files spooled by the stop)")
    print(f"  peak RSS: first part {first / 1024:.0f} MiB, second part {second / 1024:.0f} MiB, "
          f"drain {drain / 1024:.0f} MiB")
    print(f"  spool when the API recovered: {len(waiting)} files, {sum(sizes) / 1e6:.1f} MB "
          f"(largest {max(sizes, default=0) / 1e6:.1f} MB); emptied after "
          f"{'never' if took is None else f'{took:.0f}s'}; {len(left)} left after "
          f"{a.drain_seconds}s")


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", required=True)
    ap.add_argument("--scenarios", default="flood,collide,scatter,unix,garbage")
    ap.add_argument("--max-series", type=int, default=1_000_000)
    ap.add_argument("--flood-seconds", type=int, default=60)
    ap.add_argument("--collide-rate", type=int, default=1_000_000)
    ap.add_argument("--scatter-seconds", type=int, default=30)
    ap.add_argument("--garbage-seconds", type=int, default=30)
    ap.add_argument("--agent", help="the agent binary (default: the build's)")
    ap.add_argument("--outage-names", type=int, default=30_000)
    ap.add_argument("--outage-rate", type=int, default=300_000)
    ap.add_argument("--outage-minutes", type=int, default=7)
    ap.add_argument("--drain-seconds", type=int, default=120)
    a = ap.parse_args()
    for name in a.scenarios.split(","):
        try:
            globals()["scenario_" + name](a)
        finally:
            for agent in list(Agent.running):
                agent.stop()
        sys.stdout.flush()


if __name__ == "__main__":
    main()
