#!/usr/bin/env bash
# A benchmark beside its floor in alternating pairs, one process each (so that each peak resident
# memory is that process's own), pinned to the given cores; then each pair's times, their ratio, the
# peaks and the load, and min / median / max over the pairs.
#   bench/pairs.sh PROGRAM BENCHMARK FLOOR [PAIRS] [OUT]
# PROGRAM is a benchmark program (build-release/bench/bench_WholeNetworkBench), BENCHMARK and FLOOR
# its benchmark names without "BM_"; PAIRS defaults to 5, OUT (the results' folder) to a new one in
# the temporary folder (the benchmarks' own files go below it). CORES (default 6,7) picks the cores;
# With FLOOR_CORES (e.g. 4,5) each pair's two processes start together, the floor pinned to those
# cores, so that both run under the same load (on a busy machine the load moves within minutes);
# every second pair swaps the cores, since other work may keep some cores busier than others;
# the environment passes through, e.g.
#   ZAMO_WHOLE_NETWORK_SITES=100 bench/pairs.sh \
#     build-release/bench/bench_WholeNetworkBench OverviewWholeNetworkMonth PredictWholeNetworkMonth
set -euo pipefail
program=$1
bench=$2
floor=$3
pairs=${4:-5}
out=${5:-$(mktemp -d)}
cores=${CORES:-6,7}
mkdir -p "$out"
# Runs one benchmark pinned to the cores given; its files in a folder of its own, removed after it
# (a benchmark may leave them).
run() {
  local b=$1 i=$2 on=$3
  echo "$(date +%T) pair $i $b on $on, load $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$out/log"
  mkdir -p "$out/tmp.$b"
  TMPDIR="$out/tmp.$b" taskset -c "$on" "$program" --benchmark_filter="^BM_$b/" --benchmark_format=json \
    >"$out/$b.$i.json" 2>>"$out/stderr.$b"
  rm -rf "$out/tmp.$b"
}
for i in $(seq 1 "$pairs"); do
  if [ -n "${FLOOR_CORES:-}" ]; then
    if ((i % 2)); then on=("$cores" "$FLOOR_CORES"); else on=("$FLOOR_CORES" "$cores"); fi
    run "$bench" "$i" "${on[0]}" &
    run "$floor" "$i" "${on[1]}"
    wait
  else
    run "$bench" "$i" "$cores"
    run "$floor" "$i" "$cores"
  fi
done
python3 - "$out" "$bench" "$floor" "$pairs" <<'EOF'
import json, statistics, sys
out, bench, floor, pairs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
def first(name, i):
    return json.load(open(f"{out}/{name}.{i}.json"))["benchmarks"][0]
def spread(values, unit):
    return f"{min(values):.3f} / {statistics.median(values):.3f} / {max(values):.3f}{unit}"
rows = [(first(bench, i), first(floor, i)) for i in range(1, pairs + 1)]
for i, (b, f) in enumerate(rows, 1):
    print(f"pair {i}: {b['real_time']:.0f} {b['time_unit']} (peak {b.get('peak_MiB', 0):.0f} MiB, load {b.get('load', -1)})"
          f" beside {f['real_time']:.0f} {f['time_unit']} (peak {f.get('peak_MiB', 0):.0f} MiB, load {f.get('load', -1)}):"
          f" {b['real_time'] / f['real_time']:.3f}")
print(f"{bench} min / median / max: {spread([b['real_time'] for b, _ in rows], ' ' + rows[0][0]['time_unit'])}")
print(f"{floor} min / median / max: {spread([f['real_time'] for _, f in rows], ' ' + rows[0][1]['time_unit'])}")
print(f"ratio min / median / max: {spread([b['real_time'] / f['real_time'] for b, f in rows], '')}")
# The calling thread's time (the benchmark's CPU time): what the work itself takes on it.
print(f"thread time ratio min / median / max: {spread([b['cpu_time'] / f['cpu_time'] for b, f in rows], '')}")
print(f"{bench} peak min / median / max: {spread([b.get('peak_MiB', 0) for b, _ in rows], ' MiB')}")
EOF
