/*
 * Builds JSON text by hand from a CLI11 app: commandEntry describes one app's shown options,
 * positionals and subcommands, and recurses into each subcommand through array. Every string goes
 * through quoted for JSON escaping, and array joins the entries with commas. Options and
 * subcommands whose group is empty are left out at every level.
 */
#include "cli/CommandTree.h"

#include <cstdio>

namespace qv::cli {

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string boolean(bool value) {
    return value ? "true" : "false";
}

template <typename Items, typename Write>
std::string array(const Items& items, Write write) {
    std::string out = "[";
    for (const auto& item : items) {
        // A size above 1 means an item already follows "[", so commas fall only between items:
        // items a and b give [a,b].
        out += (out.size() > 1 ? "," : "") + write(item);
    }
    return out + "]";
}

// Options in an empty group are hidden from the help, and from the pages made from this tree.
bool shown(const CLI::Option* option) {
    return !option->get_group().empty();
}

std::string optionEntry(const CLI::Option* option) {
    std::vector<std::string> names;
    for (const auto& s : option->get_snames()) {
        names.push_back("-" + s);
    }
    for (const auto& l : option->get_lnames()) {
        names.push_back("--" + l);
    }
    // A flag's maximum type size is 0, so a flag's value field is the empty string.
    const bool takesValue = option->get_type_size_max() > 0;
    return "{\"names\":" + array(names, quoted) +
           ",\"value\":" + quoted(takesValue ? option->get_type_name() : "") +
           ",\"description\":" + quoted(option->get_description()) +
           ",\"required\":" + boolean(option->get_required()) + "}";
}

std::string positionalEntry(const CLI::Option* option) {
    // True for a positional that accepts more than one item, such as one bound to a vector.
    const bool many = option->get_items_expected_max() > 1;
    return "{\"name\":" + quoted(option->get_name(true)) +
           ",\"value\":" + quoted(option->get_type_name()) +
           ",\"description\":" + quoted(option->get_description()) +
           ",\"required\":" + boolean(option->get_required()) + ",\"many\":" + boolean(many) + "}";
}

std::string commandEntry(const CLI::App* app) {
    auto options =
        app->get_options([](const CLI::Option* o) { return shown(o) && o->nonpositional(); });
    auto positionals =
        app->get_options([](const CLI::Option* o) { return shown(o) && !o->nonpositional(); });
    auto subcommands =
        app->get_subcommands([](const CLI::App* s) { return !s->get_group().empty(); });
    return "{\"name\":" + quoted(app->get_name()) +
           ",\"description\":" + quoted(app->get_description()) +
           ",\"requiresSubcommand\":" + boolean(app->get_require_subcommand_min() > 0) +
           ",\"options\":" + array(options, optionEntry) +
           ",\"positionals\":" + array(positionals, positionalEntry) +
           ",\"subcommands\":" + array(subcommands, commandEntry) + "}";
}

}  // namespace

std::string commandTree(const CLI::App& app) {
    // The trailing newline ends the text as a single line.
    return commandEntry(&app) + "\n";
}

}  // namespace qv::cli
