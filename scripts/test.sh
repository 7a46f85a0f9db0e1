#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build/test -DQV_SANITIZE=ON -DQV_BUILD_BENCH=ON
cd build/test
ctest --output-on-failure -j2
