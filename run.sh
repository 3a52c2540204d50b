#!/usr/bin/env bash
# Runs the agent's main job end to end on this machine:
#   installs what is missing, builds a release build in build/release, starts the local API sink
#   on 127.0.0.1 (plain HTTP), starts hv-aggregator against it, sends demo traffic (counters,
#   gauges, timers with sampling, as text lines and as StatsD lines), waits for the first minute to close and for the host's send
#   second, prints what the API received, and stops the agent with SIGTERM.
#
#   ./run.sh                 # as root on a fresh Debian 12 machine
#   ./run.sh -- -log-level=6 # arguments after -- go to hv-aggregator
set -euo pipefail
cd "$(dirname "$0")"

agent_args=()
if [ "$#" -gt 0 ]; then
  if [ "$1" != "--" ]; then
    echo "usage: ./run.sh [-- hv-aggregator options...]" >&2
    exit 2
  fi
  shift
  agent_args=("$@")
fi

say() { printf '\n== %s\n' "$*"; }

say "installing what is missing"
# Only what building and running need; ./test.sh installs the test tools as well.
bash scripts/install-deps.sh build

say "release build in build/release"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
B=build/release
cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHV_BUILD_BENCH=OFF -DBUILD_TESTING=OFF \
  >/dev/null
# The compiler's output goes to a log; the terminal gets a progress line every 10 steps. The
# manual page and the changelog are built too, so `cpack` works in build/release afterwards.
echo "(compiler output in $B/build.log)"
if ! cmake --build "$B" -j "$(nproc)" \
  --target hv-aggregator hv-api-sink hv-loadgen hv_man_page hv_changelog 2>&1 |
  tee "$B/build.log" |
  awk '/^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2), n, "/"); if (++k % 10 == 0 || n[1] == n[2]) printf "  build step %d of %d\n", n[1], n[2] }'; then
  echo "the build failed:"
  grep -E -A3 "error|FAILED" "$B/build.log" | head -n 60
  exit 1
fi

AGENT="$B/src/app/hv-aggregator"
SINK="$B/tools/hv-api-sink"
LOADGEN="$B/tools/hv-loadgen"
DEMO="$B/demo"
HOST_ID=4242
rm -rf "$DEMO"
mkdir -p "$DEMO/lock"

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# Three free UDP ports on loopback for the text, binary and StatsD listeners, one TCP port for
# the status endpoint.
read -r TEXT_PORT BIN_PORT STATSD_PORT STATUS_PORT < <(python3 - <<'EOF'
import socket
socks = [socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in range(3)]
socks.append(socket.socket(socket.AF_INET, socket.SOCK_STREAM))
for s in socks:
    s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in socks])
EOF
)

say "starting the API sink on 127.0.0.1 (plain HTTP)"
"$SINK" --port 0 --record "$DEMO/api.jsonl" >"$DEMO/sink.out" 2>"$DEMO/sink.err" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$DEMO/sink.out" ] && break
  sleep 0.1
done
API_PORT=$(head -n1 "$DEMO/sink.out")
[ -n "$API_PORT" ] || { echo "the API sink did not start:"; cat "$DEMO/sink.err"; exit 1; }
echo "API sink: http://127.0.0.1:$API_PORT/api (every request recorded in $DEMO/api.jsonl)"

say "starting hv-aggregator (host $HOST_ID, text 127.0.0.1:$TEXT_PORT, binary 127.0.0.1:$BIN_PORT, StatsD 127.0.0.1:$STATSD_PORT)"
"$AGENT" -api-token=demo-token -host-id=$HOST_ID -api-uri="http://127.0.0.1:$API_PORT/api" \
  -config-file= -log-type=stderr -lock-dir="$DEMO/lock" -save-file="$DEMO/aggregator.dat" \
  -aggr-uri="127.0.0.1:$TEXT_PORT" -aggr-bin-uri="127.0.0.1:$BIN_PORT" \
  -statsd-uri="127.0.0.1:$STATSD_PORT" -status-uri="127.0.0.1:$STATUS_PORT" \
  ${agent_args[@]+"${agent_args[@]}"} 2> >(tee "$DEMO/agent.log" | sed 's/^/  agent| /' >&2) &
AGENT_PID=$!
pids+=($AGENT_PID)
for _ in $(seq 100); do
  grep -q "ReceiveMessages\|starting on" "$DEMO/agent.log" 2>/dev/null && break
  sleep 0.1
done
sleep 1
kill -0 "$AGENT_PID" 2>/dev/null || { echo "hv-aggregator did not start"; exit 1; }

say "sending demo traffic"
# Bulk traffic from the load generator: 200 names, counters and gauges in turn, 2000/s.
"$LOADGEN" -mode text -target "127.0.0.1:$TEXT_PORT" -names 200 -rate 2000 -duration 150 \
  >"$DEMO/loadgen.out" 2>&1 &
pids+=($!)
traffic=($!)
# Hand-written lines every second: a counter, a gauge and a timer sampled at 1 in 4 (a timer
# of 250 ms sampled at 0.25 counts as four of them).
(
  while true; do
    printf 'demo.requests 5 c\ndemo.queue_depth 42 g\ndemo.db.query_time 250ms t @0.25\n' \
      >/dev/udp/127.0.0.1/"$TEXT_PORT" 2>/dev/null || true
    # The same kinds as a StatsD client sends them: a counter, a gauge, a timer in ms.
    printf 'demo.statsd.logins:3|c\ndemo.statsd.sessions:17|g\ndemo.statsd.render:40|ms\n' \
      >/dev/udp/127.0.0.1/"$STATSD_PORT" 2>/dev/null || true
    sleep 1
  done
) &
pids+=($!)
traffic+=($!)
echo "load generator: lg.m000000..lg.m000199 (counters and gauges); demo.requests 5 c," \
  "demo.queue_depth 42 g, demo.db.query_time 250ms t @0.25 every second; StatsD:" \
  "demo.statsd.logins:3|c, demo.statsd.sessions:17|g, demo.statsd.render:40|ms every second"

say "waiting for the first minute to close and the host's send second in the next (up to 200 s)"
uploads() {
  grep -c '"path":"/api/v2/metrics/series"' "$DEMO/api.jsonl" 2>/dev/null || true
}
have_data() {
  python3 - "$DEMO/api.jsonl" <<'EOF'
import json, sys
for line in open(sys.argv[1]):
    r = json.loads(line)
    if r["path"].endswith("/metrics/series") and r["body"].strip() not in ("", "[]", "null"):
        sys.exit(0)
sys.exit(1)
EOF
}
start=$(date +%s)
first_close=$(((start / 60 + 1) * 60))
while ! have_data 2>/dev/null; do
  now=$(date +%s)
  if [ $((now - start)) -gt 200 ]; then
    echo "no metrics arrived within 200 s; the agent's log is in $DEMO/agent.log"
    exit 1
  fi
  kill -0 "$AGENT_PID" 2>/dev/null || { echo "hv-aggregator ended early"; exit 1; }
  if [ "$now" -lt "$first_close" ]; then
    phase=$(printf 'the first minute closes in %2ds' $((first_close - now)))
  else
    phase="the first minute closed; its upload waits for the host's send second of this minute"
  fi
  printf '  %3ds waited; %s; uploads so far: %s\n' $((now - start)) "$phase" "$(uploads)"
  sleep 5
done

say "what the API received"
python3 - "$DEMO/api.jsonl" <<'EOF'
import json, sys
checkins = events = 0
for line in open(sys.argv[1]):
    r = json.loads(line)
    path = r["path"]
    if path.endswith("/checkin"):
        checkins += 1
    elif path.endswith("/events"):
        events += 1
        print("event:", json.loads(r["body"]).get("type"))
    elif path.endswith("/metrics/series"):
        batch = json.loads(r["body"] or "[]") or []
        for hm in batch:
            series = hm["metrics"]
            points = sum(len(s["points"]) for s in series)
            print(f"upload: host {hm['host']}: {len(series)} series, {points} points")
            for s in sorted(series, key=lambda s: s["name"]):
                if s["name"].startswith("demo.") or s["name"].startswith("agents."):
                    ys = [p["Y"] for p in s["points"]]
                    print(f"  {s['name']:<36} startts {s['startts']}  {len(ys)} points, "
                          f"values {sorted(set(ys))[:5]}")
print(f"check-ins: {checkins}, events: {events}")
EOF

say "the agent's own figures: http://127.0.0.1:$STATUS_PORT/metrics (a few lines) and /health"
python3 - "$STATUS_PORT" <<'EOF'
import sys, urllib.error, urllib.request
base = f"http://127.0.0.1:{sys.argv[1]}"
text = urllib.request.urlopen(base + "/metrics", timeout=5).read().decode()
wanted = ("hv_aggregator_ingest_datagrams_total", "hv_aggregator_ingest_observations_total",
          "hv_aggregator_ingest_kernel_drops_total", "hv_aggregator_accumulator_series ",
          "hv_aggregator_uploads_total", "hv_aggregator_upload_last_success_timestamp_seconds")
for line in text.splitlines():
    if line.startswith(wanted):
        print("  " + line)
try:
    r = urllib.request.urlopen(base + "/health", timeout=5)
    print(f"  /health {r.status}: {r.read().decode().strip()}")
except urllib.error.HTTPError as e:
    print(f"  /health {e.code}: {e.read().decode().strip()}")
EOF

say "stopping the demo traffic, then hv-aggregator with SIGTERM"
kill "${traffic[@]}" 2>/dev/null || true
wait "${traffic[@]}" 2>/dev/null || true
kill -TERM "$AGENT_PID"
status=0
wait "$AGENT_PID" || status=$?
sleep 0.2
echo "exit status: $status"
grep "exiting on" "$DEMO/agent.log" || true
[ -f "$DEMO/aggregator.dat" ] && echo "state saved: $DEMO/aggregator.dat ($(stat -c %s "$DEMO/aggregator.dat") bytes)"
exit "$status"
