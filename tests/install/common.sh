# Sourced by the installation checks: failing stops the check; a missing tool skips it (ctest
# reads exit status 77 as skipped).
set -euo pipefail

need() {
    for tool in "$@"; do
        if ! command -v "$tool" > /dev/null; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
}

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
