#!/usr/bin/env bash
# launcher.sh DESKTOP_FILE: the launcher passes desktop-file-validate without a message.
source "$(dirname "$0")/common.sh"
need desktop-file-validate
report=$(desktop-file-validate "$1" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
grep -q '^Exec=quorvane-gui %F$' "$1" || fail "the launcher does not hand files to the window"
echo "launcher valid: $1"
