"""The command tree a program prints with --command-tree, as the page and completion writers
read it: commands with their options, positional arguments and subcommands."""

import json
import subprocess


def load(program):
    """Runs `program --command-tree` and answers its tree."""
    out = subprocess.run([program, "--command-tree"], check=True, capture_output=True, text=True)
    return json.loads(out.stdout)


def walk(command, path=()):
    """Yields (path, command) for the command and every subcommand below it, parents first."""
    yield path, command
    for sub in command["subcommands"]:
        yield from walk(sub, path + (sub["name"],))


def value_label(value):
    """The name shown for an option's value: the last part of a typed name ("TEXT:FILE" is
    "FILE")."""
    return value.split(":")[-1] if value else ""


# Values named by the codecs of a catalogue menu, which the program lists with
# `list --names MENU`.
CODEC_MENUS = {"DESKTOP-CODEC": "desktops", "LAPTOP-CODEC": "laptops"}


def value_kind(value):
    """How a shell completes the value: ("choices", [..]), ("dir",), ("file",), ("names", MENU)
    for the codec names of a catalogue menu, or ("none",) for numbers, IDs, device paths and
    other names (N, UINT, HEX, NAME, DEVICE-PATH)."""
    label = value_label(value)
    if label.startswith("{") and label.endswith("}"):
        return ("choices", [c.strip() for c in label[1:-1].split(",") if c.strip()])
    if label in ("DIR", "FOLDER"):
        return ("dir",)
    if label in ("FILE", "PATH", "TEXT", "DUMP"):
        return ("file",)
    if label in CODEC_MENUS:
        return ("names", CODEC_MENUS[label])
    return ("none",)
