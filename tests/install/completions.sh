#!/usr/bin/env bash
# completions.sh FOLDER BIN: the completions written for bash, zsh and fish load in their
# shells, and bash and fish complete subcommands, options and their values (files, choices, the
# catalogue's codec names from the quorvane program in BIN) as a user types them.
source "$(dirname "$0")/common.sh"
dir=$1
export PATH="$2:$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/AppleHDA.kext" && touch "$work/Platforms.xml" "$work/codec-dump.txt"
cd "$work"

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
expect "$work/codec-dump.txt" patch --codec-dump "$work/codec"
expect codec-dump.txt codec show cod
expect "$work/Platforms.xml" codec graph codec.txt --resources "$work/Pla"
for choice in clover opencore both; do expect $choice patch --bootloader ""; done
expect opencore patch --desktop ALC887 --bootloader op
[ "$(complete_line patch --bootloader c)" = clover ] || fail "--bootloader c offers more than clover"
expect applealc config app
expect --layout config applealc config.plist --la
expect "$work/Platforms.xml" config applealc "$work/Plat"
for line in "patch --device-path" "patch --codec-id" "update --url" "config applealc --layout" \
    "config applealc --device-path"; do
    offered=$(complete_line $line "" | xargs)
    [ -z "$offered" ] || fail "quorvane $line <TAB> offers $offered"
done
expect ALC887 patch --desktop ALC88
expect ALC1150 patch --desktop ""
expect ALC269 patch --laptop ALC2
[ -z "$(complete_line patch --laptop ALC88)" ] || fail "--laptop offers desktop codecs"
expect laptops list --names l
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
    # fish_expect LINE WANT: fish offers exactly WANT (in its order) for LINE.
    fish_expect() {
        local offered
        offered=$(fish -c 'source $argv[1]; complete -C $argv[2]' "$dir/fish/quorvane.fish" "$1" |
            cut -f1 | xargs)
        [ "$offered" = "$2" ] || fail "fish offers \"$offered\" for $1"
    }
    fish_expect "quorvane patch --bootloader " "both clover opencore"
    fish_expect "quorvane patch --laptop ALC26" "ALC268 ALC269"
    fish_expect "quorvane patch --codec-dump $work/codec-" "$work/codec-dump.txt"
    fish_expect "quorvane patch --device-path " ""
    checked+=" fish"
fi
echo "checked: $checked"
