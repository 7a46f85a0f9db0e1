#!/usr/bin/env bash
# Runs the whole-run benchmark beside its floor (copying the realistic sample bundle twice with
# `cp -a`) and reports how many times the floor a run takes. Usage: patch_run_vs_copy.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=OFF -DQV_BUILD_GUI=OFF \
    -DQV_BUILD_BENCH=ON > "$build/configure.log"
cmake --build "$build" -j2 --target bench_patch_run qv_resources > "$build/build.log"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bin/bench_patch_run" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
run = runs["BM_PatchRun/real_time"]
floor = runs["BM_CopyBundleTwiceWithCpA/real_time"]
print(f"whole run {run:.1f} ms, cp -a twice {floor:.1f} ms: the run takes {run / floor:.2f} times the floor")
PY
