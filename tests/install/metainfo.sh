#!/usr/bin/env bash
# metainfo.sh METAINFO_FILE VERSION: the AppStream metainfo validates (no network) and names
# the release being built.
source "$(dirname "$0")/common.sh"
need appstreamcli
appstreamcli validate --no-net "$1" || fail "appstreamcli validate $1"
grep -q "<release version=\"$2\"" "$1" || fail "no release $2 in $1"
