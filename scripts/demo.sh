#!/usr/bin/env bash
# The main job: installs what is missing, builds the programs, and runs quorvane.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build/release -DQV_BUILD_TESTS=OFF
build/release/bin/quorvane --help
