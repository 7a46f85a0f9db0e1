#!/usr/bin/env bash
# installed_tree.sh CMAKE BUILD_DIR VERSION: installs the build into a temporary prefix, moves
# the installed tree elsewhere and runs the installed programs from there, with the build tree
# out of reach (hidden behind an empty mount where user namespaces allow): they find their
# resources from their own location.
source "$(dirname "$0")/common.sh"

# Runs in the moved tree: run_installed PREFIX WORK VERSION
run_installed() {
    local prefix=$1 work=$2 version=$3
    export HOME=$work/home QUORVANE_UPDATE_URL=http://127.0.0.1:9/none
    mkdir -p "$HOME"
    [ "$("$prefix/bin/quorvane" --version)" = "quorvane $version" ] ||
        fail "quorvane --version does not print $version"
    "$prefix/bin/quorvane" list > "$work/list.txt" || fail "quorvane list: $(cat "$work/list.txt")"
    grep -q "ALC887" "$work/list.txt" || fail "quorvane list shows no catalogue entries"
    "$prefix/bin/quorvane" enabler 7 --output "$work/enabler" > "$work/enabler.txt" 2>&1 ||
        fail "quorvane enabler 7: $(cat "$work/enabler.txt")"
    # layout-id holds the layout as 4 bytes, least significant first: 07 00 00 00
    grep -A2 "<key>layout-id</key>" "$work/enabler/DUVIdovezi7/DUVIdovezi.kext/Contents/Info.plist" |
        grep -q "BwAAAA==" ||
        fail "quorvane enabler 7 wrote no enabler for layout 7 in $work/enabler"
    if [ -x "$prefix/bin/quorvane-gui" ]; then
        [ "$(QT_QPA_PLATFORM=offscreen "$prefix/bin/quorvane-gui" --version)" = \
            "quorvane-gui $version" ] || fail "quorvane-gui --version does not print $version"
        QT_QPA_PLATFORM=offscreen "$prefix/bin/quorvane-gui" --screenshot "$work/window.png" \
            > "$work/gui.txt" 2>&1 || fail "quorvane-gui --screenshot: $(cat "$work/gui.txt")"
        [ -s "$work/window.png" ] || fail "quorvane-gui wrote no picture of its window"
    fi
    echo "installed programs run from $prefix"
}

if [ "$1" = --run-installed ]; then
    shift
    run_installed "$@"
    exit
fi

cmake=$1 build=$(cd "$2" && pwd) version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" --install "$build" --prefix "$work/staged" > "$work/install.log" ||
    fail "cmake --install: $(cat "$work/install.log")"
mv "$work/staged" "$work/moved"
prefix=$work/moved
id=$(basename "$(ls "$prefix"/share/applications/*.desktop)" .desktop)
for file in bin/quorvane share/quorvane/Ostrel.plist share/quorvane/DUVIdovezi.kext/Contents/Info.plist \
    share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
    share/man/man1/quorvane.1.gz share/bash-completion/completions/quorvane \
    share/fish/vendor_completions.d/quorvane.fish share/doc/quorvane/copyright \
    share/doc/quorvane/codec-resources.md; do
    [ -e "$prefix/$file" ] || fail "cmake --install did not install $file"
done

if unshare -rm true 2> /dev/null; then
    unshare -rm bash -c 'mount -t tmpfs none "$1" && shift && exec "$@"' _ "$build" \
        "$0" --run-installed "$prefix" "$work" "$version"
else
    echo "note: no user namespaces here: the build tree stays reachable"
    "$0" --run-installed "$prefix" "$work" "$version"
fi
