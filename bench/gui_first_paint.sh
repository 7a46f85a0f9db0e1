#!/usr/bin/env bash
# Time from launch to the first painted window of quorvane-gui with the shipped catalogue,
# offscreen. Each run prints the time from main() to the end of the first paint as the program
# measures it, and the wall time of the whole process (loading and exit included).
# Usage: bench/gui_first_paint.sh [BUILD_DIR] (default build/bench, configured when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
runs=${RUNS:-10}
if [ ! -f "$build/CMakeCache.txt" ]; then
    mkdir -p "$build"
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log"
fi
cmake --build "$build" -j2 --target quorvane-gui > /dev/null 2>&1
bin=$build/bin/quorvane-gui

# A fresh user without an updated catalogue, and an update check that is refused at once.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config
export XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=offscreen
export QUORVANE_UPDATE_URL=http://127.0.0.1:9/none
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

"$bin" --quit-after-first-paint > /dev/null 2>&1  # warm the file cache
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    paint=$("$bin" --quit-after-first-paint 2> /dev/null | sed -n 's/^first paint after \([0-9.]*\) ms$/\1/p')
    end=$(date +%s%N)
    echo "$paint $(((end - start) / 1000)) "
done | awk -v runs="$runs" '
    { paint[NR] = $1; wall[NR] = $2 / 1000 }
    function median(a, n,   i, j, t) {
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
        for (i = 1; i <= NR; i++) printf "run %2d: first paint %7.1f ms, whole process %7.1f ms\n", i, paint[i], wall[i]
        printf "median of %d runs: first paint %.1f ms, whole process %.1f ms\n", NR, median(paint, NR), median(wall, NR)
    }'
