#!/usr/bin/env bash
# Installs the Debian packages hv-aggregator needs. Idempotent: packages already present are
# skipped quickly. Run as root on Debian 12.
#
#   scripts/install-deps.sh          # everything: build, tests, benchmarks, fuzz targets
#   scripts/install-deps.sh build    # only what building and running the program need (./run.sh)
#
# apt's output goes to build/install-deps.log; the terminal gets one summary line.
set -euo pipefail

what=${1:-all}
case "$what" in
  build | all) ;;
  *) echo "usage: scripts/install-deps.sh [build|all]" >&2; exit 2 ;;
esac

# Building the program, the API sink and the load generator, the package (cpack), and the demo.
BUILD_PACKAGES=(
  build-essential cmake ninja-build ccache git
  libboost1.81-dev libboost-json1.81-dev
  libssl-dev zlib1g-dev libfmt-dev libpugixml-dev libdeflate-dev
  openssl ca-certificates
  python3
)
# The tests, the benchmarks and the fuzz targets.
TEST_PACKAGES=(
  clang libclang-rt-14-dev llvm  # llvm: the symbolizer of sanitizer and fuzzer reports
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  microsocks tinyproxy
  python3-botocore nodejs  # the archive tests: signature oracle, S3 peer (npm below)
  protobuf-compiler golang-github-google-pprof-dev  # the profile tests decode captures with protoc
  lintian systemd  # the package test: lintian on the .deb, systemd-analyze on the unit
  systemd-container curl  # the service test boots a container with systemd-nspawn
  prometheus  # the status endpoint tests: promtool checks the exposition, a server scrapes it
  python3-statsd  # a real StatsD client for the StatsD listener's tests (hot-shots: npm below)
)
PACKAGES=("${BUILD_PACKAGES[@]}")
if [ "$what" = all ]; then PACKAGES+=("${TEST_PACKAGES[@]}"); fi

root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$root/build"
log="$root/build/install-deps.log"

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! { apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"; } \
    >"$log" 2>&1; then
    echo "install-deps: installing ${#missing[@]} packages failed; the end of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  echo "install-deps: installed ${#missing[@]} packages (${missing[*]}); apt's output in $log"
  # The proxy daemons and Prometheus are started by the tests themselves on loopback ports;
  # keep the packaged services from holding their default ports.
  for svc in tinyproxy prometheus; do
    if command -v systemctl >/dev/null 2>&1; then systemctl disable --now "$svc" >/dev/null 2>&1 || true; fi
    if [ -x "/etc/init.d/$svc" ]; then "/etc/init.d/$svc" stop >/dev/null 2>&1 || true; fi
  done
else
  echo "install-deps: every package needed is installed"
fi

[ "$what" = all ] || exit 0

# npm packages of the archive tests (the S3 peer s3rver and the published SigV4 cases) and of
# the StatsD listener's tests (the hot-shots client, with its Unix datagram socket add-on), pinned
# by tools/npm/package-lock.json and installed into tools/npm/node_modules (never committed).
# Node's own packaging may already ship npm; Debian's npm package is added only when it is missing.
if ! command -v npm >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: npm is missing (run as root to install it)" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends npm >>"$log" 2>&1
fi
npm_dir="$root/tools/npm"
if [ ! -f "$npm_dir/node_modules/.package-lock.json" ] ||
   [ "$npm_dir/package-lock.json" -nt "$npm_dir/node_modules/.package-lock.json" ]; then
  npm ci --prefix "$npm_dir" --no-audit --no-fund --loglevel=error
fi
