#!/usr/bin/env bash
# completions.sh FOLDER: the completions written for bash, zsh and fish load in their shells,
# and bash completes subcommands, options and their values as a user types them.
source "$(dirname "$0")/common.sh"
dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/AppleHDA.kext" && touch "$work/Platforms.xml"

# complete WORD...: what bash offers for the last word of a quorvane command line.
complete_line() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
             _quorvane; printf "%s\n" "${COMPREPLY[@]}"' _ "$dir/bash/quorvane" quorvane "$@"
}

expect() {
    local want=$1; shift
    grep -qx -- "$want" <<< "$(complete_line "$@")" ||
        fail "quorvane $* <TAB> does not offer $want (offers: $(complete_line "$@" | xargs))"
}

bash -c 'source "$1" && complete -p quorvane' _ "$dir/bash/quorvane" | grep -q _quorvane ||
    fail "sourcing the bash completion does not register it for quorvane"
bash -c 'source "$1" && complete -p quorvane-gui' _ "$dir/bash/quorvane-gui" > /dev/null ||
    fail "sourcing the bash completion does not register it for quorvane-gui"
expect patch pa
expect enabler ""
expect --output enabler 7 --out
expect --kext patch --layout 7 --k
expect "$work/AppleHDA.kext" patch --kext "$work/Apple"
expect "$work/Platforms.xml" patch --layout 7 "$work/Plat"
expect build catalogue ""
[ -z "$(complete_line patch --layout "")" ] || fail "a layout id is offered file names"
echo "bash completion works"

checked=bash
if command -v zsh > /dev/null; then
    for f in "$dir"/zsh/_*; do zsh -n "$f" || fail "zsh cannot read $f"; done
    checked+=" zsh"
fi
if command -v fish > /dev/null; then
    for f in "$dir"/fish/*.fish; do fish --no-execute "$f" || fail "fish cannot read $f"; done
    offered=$(fish -c 'source $argv[1]; complete -C "quorvane pa"; complete -C "quorvane enabler 7 --out"' \
        "$dir/fish/quorvane.fish" | cut -f1 | xargs)
    [ "$offered" = "patch --output" ] || fail "fish offers \"$offered\" for quorvane pa, enabler --out"
    checked+=" fish"
fi
echo "checked: $checked"
