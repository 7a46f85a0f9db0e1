#!/usr/bin/env bash
# The main job: installs what is missing, builds the programs, writes a realistic sample driver
# bundle, patches it for a desktop codec with layout 7 into demo/OstrelAudio, and lists what the
# run produced.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
bin=build/release/bin

demo=demo
rm -rf "$demo"
mkdir -p "$demo"
echo "== Writing a realistic sample driver bundle: $demo/AppleHDA.kext"
"$bin/quorvane-sample-bundle" --realistic "$demo/AppleHDA.kext"

echo "== quorvane patch --kext $demo/AppleHDA.kext --desktop \"Realtek ALC887\" --layout 7 --output $demo/OstrelAudio"
"$bin/quorvane" patch --kext "$demo/AppleHDA.kext" --desktop "Realtek ALC887" --layout 7 \
    --output "$demo/OstrelAudio"

echo
echo "== What the run produced in $demo/OstrelAudio:"
# The patched bundle's ~150 resources are counted, not listed.
(cd "$demo/OstrelAudio" &&
    find . -mindepth 1 -path '*/full Patched AppleHDA/AppleHDA.kext/Contents/Resources/*' -prune \
        -o -type l -printf '%p -> %l\n' -o -printf '%p\n' | sort)
echo "($(find "$demo/OstrelAudio" -path '*/full Patched AppleHDA/AppleHDA.kext/Contents/Resources/*' | wc -l) items in the patched AppleHDA.kext's Resources)"
