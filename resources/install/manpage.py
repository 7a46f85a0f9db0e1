#!/usr/bin/env python3
"""Writes a program's manual page (roff, man macros) from its command tree, with the sections
the help does not carry (exit status, environment, files, see also) taken from a roff file."""

import argparse
import sys

import commandtree


def escape(text):
    """Text as roff reads it literally; lines may break after a slash, as long paths and
    addresses need in a narrow terminal."""
    text = text.replace("\\", "\\e").replace("/", "/\\:")
    lines = []
    for line in text.split("\n"):
        if line.startswith((".", "'")):
            line = "\\&" + line
        lines.append(line)
    return "\n".join(lines)


def option_name(name):
    return "\\fB" + escape(name).replace("-", "\\-") + "\\fR"


def sentence(text):
    text = text.strip()
    return text if not text or text.endswith((".", "!", "?")) else text + "."


def synopsis(program, path, command):
    words = ["\\fB" + escape(" ".join((program,) + path)).replace("-", "\\-") + "\\fR"]
    optional = False
    for option in command["options"]:
        if option["required"]:
            word = option_name(option["names"][-1])
            if option["value"]:
                word += " \\fI" + escape(commandtree.value_label(option["value"])) + "\\fR"
            words.append(word)
        else:
            optional = True
    if optional:
        words.insert(1, "[\\fIoptions\\fR]")
    for positional in command["positionals"]:
        word = "\\fI" + escape(positional["name"]) + "\\fR" + ("..." if positional["many"] else "")
        words.append(word if positional["required"] else "[" + word + "]")
    if command["subcommands"]:
        words.append("\\fIcommand\\fR" if command["requiresSubcommand"] else "[\\fIcommand\\fR]")
    return " ".join(words)


def option_list(command):
    lines = []
    for option in command["options"]:
        label = ", ".join(option_name(n) for n in option["names"])
        if option["value"]:
            label += " \\fI" + escape(commandtree.value_label(option["value"])) + "\\fR"
        lines += [".TP", label, escape(sentence(option["description"]))]
    for positional in command["positionals"]:
        label = "\\fI" + escape(positional["name"]) + "\\fR" + ("..." if positional["many"] else "")
        lines += [".TP", label, escape(sentence(positional["description"]))]
    return lines


def page(tree, summary, section, version, date, extra):
    program = tree["name"]
    lines = [
        '.TH "%s" "%s" "%s" "%s %s" "User Commands"'
        % (program.upper(), section, date, program, version),
        ".nh",
        ".ad l",
        ".SH NAME",
        "%s \\- %s" % (escape(program).replace("-", "\\-"), escape(summary)),
        ".SH SYNOPSIS",
    ]
    commands = list(commandtree.walk(tree))
    for i, (path, command) in enumerate(commands):
        if path and command["subcommands"]:
            continue
        if i:
            lines.append(".br")
        lines.append(synopsis(program, path, command))
    lines += [".SH DESCRIPTION", escape(sentence(tree["description"]))]
    lines += [".SH OPTIONS"] + option_list(tree)
    if len(commands) > 1:
        lines.append(".SH COMMANDS")
        for path, command in commands[1:]:
            lines += ['.SS "%s"' % escape(" ".join(path)), synopsis(program, path, command)]
            lines += [".PP", escape(sentence(command["description"]))]
            lines += option_list(command)
            if command["subcommands"]:
                lines += [".PP", "Commands: " + ", ".join(
                    "\\fB" + escape(" ".join(path + (s["name"],))) + "\\fR"
                    for s in command["subcommands"]) + "."]
    return "\n".join(lines) + "\n" + extra


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program", help="the program, run with --command-tree")
    parser.add_argument("--summary", required=True, help="the one-line summary of NAME")
    parser.add_argument("--section", default="1")
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True)
    parser.add_argument("--extra", required=True, help="roff file with the closing sections")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    with open(args.extra, encoding="utf-8") as f:
        extra = f.read()
    text = page(commandtree.load(args.program), args.summary, args.section, args.version,
                args.date, extra)
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
