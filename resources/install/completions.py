#!/usr/bin/env python3
"""Writes a program's shell completion (bash, zsh or fish) from its command tree."""

import argparse
import sys

import commandtree


def value_options(command):
    """(names, kind) of the options of a command that take a value."""
    return [(o["names"], commandtree.value_kind(o["value"])) for o in command["options"]
            if o["value"]]


def positional_kind(command):
    kinds = [commandtree.value_kind(p["value"]) for p in command["positionals"]]
    return kinds[0] if kinds else ("none",)


def single_quoted(text):
    return "'" + text.replace("'", "'\\''") + "'"


def bash_reply(kind):
    if kind[0] == "names":
        # The program the user is completing lists the names of its catalogue, one a line.
        return ('local IFS=$\'\\n\'; COMPREPLY=($(compgen -W "$("${COMP_WORDS[0]}" list '
                '--names %s 2>/dev/null)" -- "$cur"))' % kind[1])
    if kind[0] == "choices":
        return 'COMPREPLY=($(compgen -W %s -- "$cur"))' % single_quoted(" ".join(kind[1]))
    if kind[0] == "dir":
        return 'compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur"))'
    if kind[0] == "file":
        return 'compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur"))'
    return "COMPREPLY=()"


def bash(tree):
    program = tree["name"]
    fn = "_" + program.replace("-", "_")
    commands = list(commandtree.walk(tree))
    out = ["# bash completion for %s, written from its command tree" % program, ""]
    # The kind of value an option of a command takes: empty for a flag.
    out.append("%s_value() {" % fn)
    out.append('    case "$1/$2" in')
    for path, command in commands:
        for names, kind in value_options(command):
            pattern = "|".join(single_quoted(" ".join(path) + "/" + n) for n in names)
            words = [kind[0]] + (kind[1] if kind[0] == "choices" else
                                 [kind[1]] if kind[0] == "names" else [])
            out.append("    %s) echo %s ;;" % (pattern, single_quoted(" ".join(words))))
    out += ["    esac", "}", ""]
    out.append("%s_words() {" % fn)
    out.append('    case "$1/$2" in')
    for path, command in commands:
        key = " ".join(path)
        options = " ".join(n for o in command["options"] for n in o["names"])
        subs = " ".join(s["name"] for s in command["subcommands"])
        out.append("    %s) echo %s ;;" % (single_quoted(key + "/options"), single_quoted(options)))
        out.append("    %s) echo %s ;;" % (single_quoted(key + "/commands"), single_quoted(subs)))
        out.append("    %s) echo %s ;;" % (single_quoted(key + "/positional"),
                                         single_quoted(positional_kind(command)[0])))
    out += ["    esac", "}", ""]
    out.append("%s_reply() {" % fn)
    out.append('    local cur=$1 kind=$2')
    out.append('    shift 2')
    out.append('    local choices="$*"')
    out.append('    case "$kind" in')
    for kind in (("choices", ["$choices"]), ("names", "$choices"), ("dir",), ("file",)):
        reply = bash_reply(kind).replace("'$choices'", '"$choices"')
        out.append("    %s) %s ;;" % (kind[0], reply))
    out.append("    *) COMPREPLY=() ;;")
    out += ["    esac", "}", ""]
    out += [
        "%s() {" % fn,
        '    local cur=${COMP_WORDS[COMP_CWORD]} path="" word value i=1',
        "    while ((i < COMP_CWORD)); do",
        "        word=${COMP_WORDS[i]}",
        '        if [[ $word == -*=* ]]; then',
        "            :",
        '        elif [[ $word == -* ]]; then',
        '            value=$(%s_value "$path" "$word")' % fn,
        '            if [[ -n $value ]]; then',
        "                if ((i + 1 == COMP_CWORD)); then",
        '                    %s_reply "$cur" $value' % fn,
        "                    return",
        "                fi",
        "                ((i++))",
        "            fi",
        '        elif [[ " $(%s_words "$path" commands) " == *" $word "* ]]; then' % fn,
        '            path=${path:+$path }$word',
        "        fi",
        "        ((i++))",
        "    done",
        '    if [[ $cur == -* ]]; then',
        '        COMPREPLY=($(compgen -W "$(%s_words "$path" options)" -- "$cur"))' % fn,
        "        return",
        "    fi",
        '    local commands=$(%s_words "$path" commands)' % fn,
        '    if [[ -n $commands ]]; then',
        '        COMPREPLY=($(compgen -W "$commands" -- "$cur"))',
        "    else",
        '        %s_reply "$cur" "$(%s_words "$path" positional)"' % (fn, fn),
        "    fi",
        "}",
        "",
        "complete -F %s %s" % (fn, program),
    ]
    return "\n".join(out) + "\n"


def zsh_text(text):
    return text.replace("\\", "\\\\").replace("[", "\\[").replace("]", "\\]").replace(":", "\\:")


def zsh_action(kind, program):
    if kind[0] == "names":
        # The program the user is completing (as typed, ~/.local/bin/quorvane say, which need
        # not be on PATH) lists the names of its catalogue, one a line.
        return ('{compadd -- ${(f)"$(${_qv_program:-%s} list --names %s 2>/dev/null)"}}'
                % (program, kind[1]))
    if kind[0] == "choices":
        return "(" + " ".join(kind[1]) + ")"
    if kind[0] == "dir":
        return "_files -/"
    if kind[0] == "file":
        return "_files"
    return " "


def zsh_function(program, path):
    return "_" + "__".join((program,) + path).replace("-", "_")


def zsh(tree):
    program = tree["name"]
    out = ["#compdef %s" % program, "# zsh completion for %s, written from its command tree"
           % program, ""]
    for path, command in commandtree.walk(tree):
        specs = []
        for option in command["options"]:
            names = option["names"]
            exclusive = "(%s)" % " ".join(names) if len(names) > 1 else ""
            spec = "[%s]" % zsh_text(option["description"])
            if option["value"]:
                spec += ":%s:%s" % (zsh_text(commandtree.value_label(option["value"])),
                                    zsh_action(commandtree.value_kind(option["value"]), program))
            if len(names) > 1:
                specs.append(single_quoted(exclusive) + "{" + ",".join(names) + "}" +
                             single_quoted(spec))
            else:
                specs.append(single_quoted(names[0] + spec))
        for positional in command["positionals"]:
            action = zsh_action(commandtree.value_kind(positional["value"]), program)
            label = zsh_text(positional["name"])
            specs.append(single_quoted(("*:" if positional["many"] else ":") + label + ":" +
                                       action))
        out.append("%s() {" % zsh_function(program, path))
        if command["subcommands"]:
            out.append("    local curcontext=$curcontext state line")
            specs += ["': :->command'", "'*:: :->args'"]
            out.append("    _arguments -C \\\n        " + " \\\n        ".join(specs))
            out.append("    case $state in")
            out.append("    command)")
            out.append("        local -a commands=(")
            for sub in command["subcommands"]:
                out.append("            %s" % single_quoted(
                    sub["name"] + ":" + sub["description"].replace(":", "\\:")))
            out.append("        )")
            out.append("        _describe command commands ;;")
            out.append("    args)")
            out.append("        case $line[1] in")
            for sub in command["subcommands"]:
                out.append("        %s) %s ;;" % (sub["name"],
                                                  zsh_function(program, path + (sub["name"],))))
            out.append("        esac ;;")
            out.append("    esac")
        else:
            out.append("    _arguments \\\n        " + " \\\n        ".join(specs)
                       if specs else "    _message 'no arguments'")
        out += ["}", ""]
    # The subcommands' functions see the program as typed: their words start at the subcommand.
    out.append('local _qv_program=${words[1]/#\\~/$HOME}')
    out.append('%s "$@"' % zsh_function(program, ()))
    return "\n".join(out) + "\n"


def fish_quoted(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def fish(tree):
    program = tree["name"]
    out = ["# fish completion for %s, written from its command tree" % program,
           "complete -c %s -f" % program]
    for path, command in commandtree.walk(tree):
        seen = ["__fish_seen_subcommand_from %s" % name for name in path]
        here = "; and ".join(seen) or ("__fish_use_subcommand" if command["subcommands"] else "")
        condition = " -n " + fish_quoted(here) if here else ""
        children = " ".join(s["name"] for s in command["subcommands"])
        if children:
            cond = "; and ".join(seen + ["not __fish_seen_subcommand_from %s" % children])
            for sub in command["subcommands"]:
                out.append("complete -c %s -n %s -a %s -d %s" % (
                    program, fish_quoted(cond), sub["name"], fish_quoted(sub["description"])))
        for option in command["options"]:
            words = []
            for name in option["names"]:
                words.append(("-l " + name[2:]) if name.startswith("--") else ("-s " + name[1:]))
            if option["value"]:
                kind = commandtree.value_kind(option["value"])
                names = "(%s list --names %s 2>/dev/null)" % (program, kind[-1])
                words.append({"choices": "-x -a " + fish_quoted(" ".join(kind[-1])),
                              "names": "-x -a " + fish_quoted(names),
                              "dir": "-x -a '(__fish_complete_directories)'",
                              "file": "-r -F", "none": "-x"}[kind[0]])
            out.append("complete -c %s%s %s -d %s" % (
                program, condition, " ".join(words), fish_quoted(option["description"])))
        kind = positional_kind(command)
        if kind[0] == "file":
            out.append("complete -c %s%s -F" % (program, condition))
        elif kind[0] == "dir":
            out.append("complete -c %s%s -a '(__fish_complete_directories)'" % (program, condition))
    return "\n".join(out) + "\n"


WRITERS = {"bash": bash, "zsh": zsh, "fish": fish}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("shell", choices=sorted(WRITERS))
    parser.add_argument("program", help="the program, run with --command-tree")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    text = WRITERS[args.shell](commandtree.load(args.program))
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
