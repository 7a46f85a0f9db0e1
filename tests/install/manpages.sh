#!/usr/bin/env bash
# manpages.sh PAGE...: each manual page renders without a groff warning and has the sections a
# reader looks for.
source "$(dirname "$0")/common.sh"
need groff
for page in "$@"; do
    warnings=$(gzip -dc "$page" | groff -man -ww -z 2>&1) || fail "groff on $page: $warnings"
    [ -z "$warnings" ] || fail "groff warnings on $page: $warnings"
    if command -v man > /dev/null; then
        warnings=$(MANWIDTH=60 man --warnings -l "$page" 2>&1 > /dev/null)
        [ -z "$warnings" ] || fail "man warnings on $page in a narrow terminal: $warnings"
    fi
    text=$(gzip -dc "$page" | groff -man -Tutf8 2>/dev/null | sed 's/.\x08//g')
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES; do
        grep -q "^$section\$" <<< "$text" || fail "$page has no $section section"
    done
    echo "$page: renders cleanly"
done
