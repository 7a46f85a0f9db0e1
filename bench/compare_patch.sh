#!/usr/bin/env bash
# Patches sample driver executables of 8 MB and 64 MB with the worked example's list (driver
# 2.4.1, 10ec0885 becomes 10ec0269) three ways, each as a whole process, and reports wall time
# and processor time (user plus system), each the best of several runs, and peak memory (the
# largest resident set):
#   patchKextAtPath  the patcher, reading the file and writing the result
#   floor            a plain byte search-and-replace over the same bytes, same file handling
#   perl             perl -pi -e 's|\x85\x08\xec\x10|\x69\x02\xec\x10|g' on a copy of the file
# Usage: bench/compare_patch.sh [BUILD_DIR]   (default build/bench, configured in Release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
if [ ! -f "$build/CMakeCache.txt" ]; then
    mkdir -p "$build"
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_BENCH=ON -DQV_BUILD_TESTS=OFF \
        -DQV_BUILD_GUI=OFF > "$build/configure.log"
fi
cmake --build "$build" -j2 --target bench_patch_file quorvane-sample-bundle > /dev/null
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=9
# usage COMMAND...: runs COMMAND once and prints "wall_us cpu_us peak_kb". Times come from
# wait4; the peak from GNU time, which reads the command's own resident set (a wait4 on a
# forked interpreter would count the interpreter's pages too).
usage() {
    python3 -c '
import os, sys, time
start = time.monotonic()
pid = os.fork()
if pid == 0:
    os.execvp(sys.argv[1], sys.argv[1:])
_, status, rusage = os.wait4(pid, 0)
wall = time.monotonic() - start
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit("failed: " + " ".join(sys.argv[1:]))
with open(sys.argv[5]) as peak:
    kb = int(peak.read().split()[-1])
print(int(wall * 1e6), int((rusage.ru_utime + rusage.ru_stime) * 1e6), kb)
' /usr/bin/time -f '%M' -o "$work/peak" "$@"
}

# measure WAY COMMAND...: runs "${prepare[@]}" then COMMAND $runs times and prints the line of
# the table for WAY; keeps the figures in wall_us[WAY], cpu_us[WAY].
declare -A wall_us cpu_us
measure() {
    local way=$1
    shift
    local best_wall= best_cpu= peak=0 wall cpu kb
    for _ in $(seq "$runs"); do
        "${prepare[@]}"
        read -r wall cpu kb < <(usage "$@")
        if [ -z "$best_wall" ] || [ "$wall" -lt "$best_wall" ]; then best_wall=$wall; fi
        if [ -z "$best_cpu" ] || [ "$cpu" -lt "$best_cpu" ]; then best_cpu=$cpu; fi
        if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
    done
    wall_us[$way]=$best_wall
    cpu_us[$way]=$best_cpu
    awk -v size="${mb}MB" -v way="$way" -v wall="$best_wall" -v cpu="$best_cpu" -v kb="$peak" \
        -v exe="$exe_kb" 'BEGIN { printf "%-6s %-16s %9.1f %9.1f %9.1f %9.2f\n",
            size, way, wall / 1000, cpu / 1000, kb / 1024, kb / exe }'
}

# ratio A B: A's times over B's.
ratio() {
    awk -v a="${wall_us[$1]}" -v b="${wall_us[$2]}" -v ac="${cpu_us[$1]}" -v bc="${cpu_us[$2]}" \
        -v label="$1/$2" 'BEGIN { printf "%-6s %-32s wall %.2f  cpu %.2f\n", "", label, a / b, ac / bc }'
}

printf '%-6s %-16s %9s %9s %9s %9s\n' size way "wall ms" "cpu ms" "peak MB" "peak/exe"
for mb in 8 64; do
    bundle=$work/AppleHDA-$mb.kext
    "$bin/quorvane-sample-bundle" "$bundle" --short-version 2.4.1 \
        --executable-size $((mb * 1024 * 1024)) --layouts 4
    exe=$bundle/Contents/MacOS/AppleHDA
    exe_kb=$(( $(stat -c %s "$exe") / 1024 ))

    prepare=(rm -f "$work/patched")
    measure patchKextAtPath "$bin/bench_patch_file" patchKextAtPath "$exe" "$work/patched"
    prepare=(rm -f "$work/floor")
    measure floor "$bin/bench_patch_file" floor "$exe" "$work/floor"
    prepare=(cp "$exe" "$work/perl")
    measure perl perl -pi -e 's|\x85\x08\xec\x10|\x69\x02\xec\x10|g' "$work/perl"
    ratio patchKextAtPath floor
    ratio patchKextAtPath perl
    cmp -s "$work/patched" "$work/floor" || { echo "patchKextAtPath and floor differ" >&2; exit 1; }
done
