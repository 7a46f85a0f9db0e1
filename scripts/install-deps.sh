#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Idempotent: a quick no-op
# when everything is present; runs apt-get update first only when something is missing.
set -euo pipefail
packages=(
    cmake g++ make pkg-config ccache
    zlib1g-dev libcurl4-openssl-dev qt6-base-dev libcli11-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev pci.ids
    libgraphviz-dev qt6-svg-dev libexpat1-dev nlohmann-json3-dev
    clang libclang-rt-dev
    python3 perl xauth time
    librsvg2-bin dpkg-dev file desktop-file-utils appstream lintian zsh fish
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
