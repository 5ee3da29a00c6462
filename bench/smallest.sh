#!/usr/bin/env bash
# Runs every benchmark program of a build once at its smallest size (ZAMO_BENCH_SMALLEST=1, a
# network of a few controllers, the least time each benchmark allows), so that a benchmark that no
# longer runs fails: a program that ends with an error, or a benchmark that reports one.
#   bench/smallest.sh BUILD_FOLDER
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export ZAMO_BENCH_SMALLEST=1 QT_QPA_PLATFORM=offscreen
failed=0
count=0
for program in "$build"/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  count=$((count + 1))
  start=$SECONDS
  # Each program in folders of its own, as a user's run would have.
  mkdir -p "$out/$name/home" "$out/$name/config" "$out/$name/tmp"
  if ! ZAMO_HOME="$out/$name/home" XDG_CONFIG_HOME="$out/$name/config" TMPDIR="$out/$name/tmp" \
      "$program" --benchmark_min_time=0.001 --benchmark_format=json >"$out/$name.json" 2>"$out/$name.err"; then
    echo "$name: ended with an error" >&2
    tail -20 "$out/$name.err" >&2
    failed=1
    continue
  fi
  if ! python3 - "$out/$name.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
bad = [b["name"] + ": " + b.get("error_message", "") for b in runs if b.get("error_occurred")]
for b in bad:
    print(b, file=sys.stderr)
if not runs:
    print("no benchmark ran", file=sys.stderr)
sys.exit(1 if bad or not runs else 0)
PY
  then
    echo "$name: a benchmark reported an error" >&2
    failed=1
    continue
  fi
  echo "$name: $(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["benchmarks"]))' "$out/$name.json") benchmarks ran ($((SECONDS - start)) s)"
done
[ "$count" -gt 0 ] || { echo "no benchmark program in $build/bench" >&2; exit 1; }
exit "$failed"
