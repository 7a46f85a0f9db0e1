/*
 * Checks how console lines become log text. consoleLogText gives each line of an entry its own
 * colour-name prefix. A LogFileSink added to a Console receives lines once the main queue is
 * drained. Clearing the console leaves the file as it is, and opening a log whose folder is absent
 * fails with the path in the error.
 */
#include "platform/ConsoleLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/TemporaryFolder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ConsoleLog, EveryLineOfAnEntryBeginsWithItsColour) {
    const std::vector<ConsoleLine> lines{
        {"Scanning dragged files..\n", Color::Green},
        {"get user config.plist at /a/config.plist,\nthat will be used!\n", Color::White},
        {"\nYou need to select a codec!\n", Color::Red},
        {"a blank line follows\n\n", Color::Yellow},
    };
    // An entry that opens with a line feed gives an empty first line, written as "red:" with no
    // space. A doubled final line feed gives one empty line, "yellow:", while a single one ends
    // the entry without adding a line.
    EXPECT_EQ(consoleLogText(lines),
              "green: Scanning dragged files..\n"
              "white: get user config.plist at /a/config.plist,\n"
              "white: that will be used!\n"
              "red:\n"
              "red: You need to select a codec!\n"
              "yellow: a blank line follows\n"
              "yellow:\n");
}

// Each line is in the file as soon as it has been printed, and a clearing of the console keeps
// what the file holds.
TEST(ConsoleLog, TheLogFileHoldsEachLineOnceItIsPrinted) {
    test::TemporaryFolder folder;
    const fs::path file = folder / "console.log";
    auto sink = LogFileSink::open(file);
    ASSERT_TRUE(sink) << sink.error();
    dispatch::MainQueue mainQueue;
    Console console(mainQueue);
    console.addSink(*sink);
    console.appendText("first");
    mainQueue.drain();
    EXPECT_EQ(contentOf(file), "green: first\n");
    // The file is not emptied by clearing, so the next line is appended after "first".
    console.clear();
    console.appendText("No AppleHDA.kext at /x, aborting.", Color::Red);
    mainQueue.drain();
    EXPECT_EQ(contentOf(file), "green: first\nred: No AppleHDA.kext at /x, aborting.\n");
}

TEST(ConsoleLog, ALogThatCannotBeWrittenIsAnError) {
    test::TemporaryFolder folder;
    const auto sink = LogFileSink::open(folder / "missing/console.log");
    ASSERT_FALSE(sink);
    EXPECT_NE(
        sink.error().find("cannot write the log " + (folder / "missing/console.log").string()),
        std::string::npos);
}

}  // namespace
}  // namespace qv
