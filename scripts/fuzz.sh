#!/usr/bin/env bash
# Builds one fuzz target with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer too) and fuzzes it for SECONDS seconds:
#     scripts/fuzz.sh TARGET SECONDS [LIBFUZZER OPTION...]
# TARGET is a file name of fuzz/ without ".cpp" (scripts/fuzz.sh --list names them). The run
# starts from the target's seeds (fuzz/corpus/TARGET, left as they are) and the inputs earlier
# runs kept (build/fuzz/corpus/TARGET); what breaks the target lands in
# build/fuzz/findings/TARGET/. Exits non-zero when the fuzzer found something. Options after
# SECONDS go to libFuzzer: "-fork=1 -ignore_crashes=1" goes on past a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

targets() {
    for source in fuzz/*.cpp; do
        name=$(basename "$source" .cpp)
        [ "$name" = ReplayMain ] || echo "$name"
    done
}

if [ "${1:-}" = --list ]; then
    targets
    exit 0
fi
if [ $# -lt 2 ] || ! [[ $2 =~ ^[0-9]+$ ]] || ! targets | grep -x -- "$1" > /dev/null; then
    echo "usage: scripts/fuzz.sh TARGET SECONDS [LIBFUZZER OPTION...], TARGET one of:" $(targets) >&2
    exit 2
fi
target=$1
seconds=$2
shift 2

scripts/install-deps.sh
dir=build/fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
    mkdir -p "$dir"
    CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Fuzz \
        -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DQV_FUZZ=ON -DQV_BUILD_GUI=OFF \
        -DQV_BUILD_TESTS=OFF > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
fi
cmake --build "$dir" -j2 --target "fuzz_$target"

corpus=$dir/corpus/$target
findings=$dir/findings/$target
mkdir -p "$corpus" "$findings"
# A run of one input longer than 10 s is a finding (a hang), as is one past 2 GB of memory.
"$dir/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$corpus" "fuzz/corpus/$target"
