/*
 * Checks whether the layout a catalogue run patches fits the user's codec and reports the result
 * in the run's lines. The codec is the dump given for the check or, failing that, this machine's
 * codec whose vendor ID matches the run's codec ID. entries::fitLayout compares the two and gives
 * the wired and routed pins or a report. The lines then give the pin counts, the pins left
 * unrouted, or why the layout does not fit, with advice worded for the terminal or the window. The
 * check says nothing when the run is not a catalogue run, lacks an entry, codec name or layout, or
 * finds no codec.
 */
#include <charconv>

#include "codec/CodecName.h"
#include "codec/ProcAsound.h"
#include "entries/FitText.h"
#include "run/RunContext.h"

namespace qv::run {

namespace {

// The user's codec: the dump given for the check, else this machine's codec of the run's codec
// ID; with where it comes from.
struct BoardCodec {
    codec::Codec codec;
    // The request's boardCodecSource, or the path of the codec file the codec was read from; the
    // advice names it as the dump to open.
    std::string source;
};

std::optional<BoardCodec> boardCodec(const RunContext& run) {
    if (run.request.boardCodec) {
        return BoardCodec{*run.request.boardCodec, run.request.boardCodecSource};
    }
    const std::string id = run.targetId();
    std::uint32_t codecId = 0;
    // Only the error code is checked, so characters after the hex digits are ignored.
    if (std::from_chars(id.data(), id.data() + id.size(), codecId, 16).ec != std::errc()) {
        return std::nullopt;
    }
    for (codec::ProcCodec& file : codec::readProcCodecs(run.request.procRoot)) {
        // The first codec file whose vendor ID matches wins; files whose codec could not be read
        // are skipped.
        if (file.codec && file.codec->vendorId == codecId) {
            return BoardCodec{std::move(*file.codec), file.file.string()};
        }
    }
    return std::nullopt;
}

// How to get a layout that routes every wired pin of the board: one built from its dump.
std::string routeEveryPinAdvice(const RunContext& run, const std::string& dump) {
    if (run.forTerminal()) {
        return "quorvane patch --codec-dump " + dump +
               " --layout N builds a layout that routes every wired pin.";
    }
    return "Open " + dump +
           " with File → Open Codec Dump… (or drop it onto the window) to build a layout that "
           "routes every wired pin.";
}

}  // namespace

void sayCatalogueFit(RunContext& run) {
    const auto* choice = std::get_if<CatalogueCodec>(&run.request.resources);
    // A laptop entry has layout 3 alone.
    const std::optional<std::int64_t> chosen = choice && choice->laptop ? 3 : run._layoutChoosen;
    if (!choice || !choice->entry || !run.request.codecName || !chosen) {
        return;
    }
    const std::optional<BoardCodec> board = boardCodec(run);
    if (!board) {
        return;
    }
    const patch::CatalogueSection section =
        choice->laptop ? patch::CatalogueSection::Laptops : patch::CatalogueSection::Desktops;
    // The layout is narrowed to int for fitLayout and the lines.
    const int layout = static_cast<int>(*chosen);
    const Result<entries::LayoutFit> fit =
        entries::fitLayout(*choice->entry, section, *run.request.codecName, layout, board->codec);
    const std::string what = "Layout " + std::to_string(layout) + " of " + *run.request.codecName +
                             " on your codec (" + codec::codecDisplayName(board->codec) +
                             " at address " + std::to_string(board->codec.address) + ", " +
                             board->source + ")";
    // A failed fit is reported as uncheckable, not as a misfit, and ends the check.
    if (!fit) {
        run.appendText(what + " cannot be checked: " + fit.error(), Color::Yellow);
        return;
    }
    if (fit->fits()) {
        // For example, "routes 4 of the board's 6 wired analog pins"; the unrouted pins, if any,
        // follow in yellow.
        run.appendText(what + " fits: it routes " + std::to_string(fit->routedPins.size()) +
                       " of the board's " + std::to_string(fit->wiredPins.size()) +
                       " wired analog pins.");
        if (const std::string unrouted = entries::unroutedPinsText(board->codec, *fit);
            !unrouted.empty()) {
            run.appendText("Not routed by layout " + std::to_string(layout) + ": " + unrouted +
                               "; nothing plays or records through them.",
                           Color::Yellow);
            run.appendText(routeEveryPinAdvice(run, board->source), Color::Yellow);
        }
        return;
    }
    for (const std::string& line : codec::reportLines(fit->report)) {
        // Only the report's error lines are shown, each prefixed with the layout and codec.
        if (line.starts_with("error")) {
            run.appendText(what + ": " + line, Color::Yellow);
        }
    }
    const std::string instead =
        run.forTerminal()
            ? "quorvane codec fit " + board->source +
                  " names a layout that fits, if any; resources made for the board itself come "
                  "from its codec dump: quorvane patch --codec-dump " +
                  board->source + " --layout N."
            : "Resources made for the board itself come from its codec dump: open " +
                  board->source + " with File → Open Codec Dump… (or drop it onto the window).";
    run.appendText("This layout does not fit your board: the driver may stay silent. " + instead,
                   Color::Yellow);
}

}  // namespace qv::run
