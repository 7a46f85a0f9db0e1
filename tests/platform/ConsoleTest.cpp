/*
 * Exercises the console pipeline. Console::appendText queues lines on a MainQueue, and sinks see
 * them only after a drain, in call order, with clear() taking its queued place among them.
 * TerminalSink is tested against memory streams for several things: escape codes on red and yellow
 * only, red going to the error stream, an error prefix, and text holding a NUL. A last test checks
 * that a GlobalQueue block waiting on a block it queued still completes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Console.h"

namespace {

using qv::Color;
using qv::ConsoleLine;

// Each test gets its own queue, console and memory sink; the sink is added in SetUp so every line
// a test appends ends up in it.
struct ConsoleTest : ::testing::Test {
    qv::dispatch::MainQueue mainQueue;
    qv::Console console{mainQueue};
    std::shared_ptr<qv::MemorySink> sink = std::make_shared<qv::MemorySink>();
    void SetUp() override { console.addSink(sink); }
};

TEST_F(ConsoleTest, LinesGetOneLineFeedAndGreenWhenNoColourIsGiven) {
    console.appendText("plain");
    // appendText always adds one line feed: "plain" becomes "plain\n", and text already ending in
    // a line feed gets a second one.
    console.appendText("\nwith a blank line before\n", Color::Red);
    EXPECT_TRUE(sink->lines().empty()) << "lines reach the console through the main queue";
    mainQueue.drain();
    EXPECT_EQ(sink->lines(),
              (std::vector<ConsoleLine>{{"plain\n", Color::Green},
                                        {"\nwith a blank line before\n\n", Color::Red}}));
}

TEST_F(ConsoleTest, LinesFromABackgroundThreadKeepCallOrder) {
    qv::dispatch::GlobalQueue global;
    global.async([this] {
        for (int i = 0; i < 20; ++i) {
            console.appendText("line " + std::to_string(i), Color::White);
        }
    });
    // waitIdle makes sure all twenty appends are queued before the main queue is drained; draining
    // first could see fewer lines.
    global.waitIdle();
    mainQueue.drain();
    ASSERT_EQ(sink->lines().size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(sink->lines()[i].text, "line " + std::to_string(i) + "\n");
    }
}

TEST_F(ConsoleTest, ClearingKeepsItsPlaceAmongTheLines) {
    console.appendText("before");
    // clear() is queued between the appends, so it removes "before" but not "after".
    console.clear();
    console.appendText("after");
    mainQueue.drain();
    EXPECT_EQ(sink->text(), "after\n");
}

TEST_F(ConsoleTest, TerminalSinkColoursOnlyErrorsAndWarnings) {
    char buffer[256] = {};
    std::FILE* stream = fmemopen(buffer, sizeof buffer, "w");
    qv::TerminalSink plain(stream, false);
    plain.append({"a\nb\n", Color::Red});
    qv::TerminalSink coloured(stream, true);
    coloured.append({"c\n", Color::Red});
    coloured.append({"d\n", Color::Yellow});
    coloured.append({"e\n", Color::Green});
    coloured.append({"f\n", Color::White});
    std::fclose(stream);
    // The reset code comes before each line feed, as in \033[31mc\033[0m followed by the line
    // feed.
    EXPECT_STREQ(buffer, "a\nb\n\033[31mc\033[0m\n\033[33md\033[0m\ne\nf\n")
        << "progress and notices keep the terminal's own colour";
}

TEST_F(ConsoleTest, TerminalSinkSendsRedLinesToTheErrorStream) {
    char out[64] = {};
    char err[64] = {};
    std::FILE* outStream = fmemopen(out, sizeof out, "w");
    std::FILE* errStream = fmemopen(err, sizeof err, "w");
    qv::TerminalSink sink(outStream, errStream);
    for (Color color : {Color::Green, Color::Red, Color::White, Color::Yellow}) {
        sink.append({std::string(qv::colorName(color)) + "\n", color});
    }
    std::fclose(outStream);
    std::fclose(errStream);
    EXPECT_STREQ(out, "green\nwhite\nyellow\n");
    EXPECT_STREQ(err, "red\n") << "no colour on a stream that is not a terminal";
}

// Red lines carry the program's name, after the line feeds they open with; others do not.
TEST_F(ConsoleTest, TerminalSinkPrefixesErrorLines) {
    char out[64] = {};
    char err[96] = {};
    std::FILE* outStream = fmemopen(out, sizeof out, "w");
    std::FILE* errStream = fmemopen(err, sizeof err, "w");
    qv::TerminalSink sink(outStream, errStream, "quorvane patch: ");
    sink.append({"done\n", Color::Green});
    sink.append({"\nNo codec!\n", Color::Red});
    sink.append({"Problem\nsecond line\n", Color::Red});
    std::fclose(outStream);
    std::fclose(errStream);
    EXPECT_STREQ(out, "done\n");
    // The prefix follows the entry's leading line feed and goes only before its first line, not
    // before "second line".
    EXPECT_STREQ(err, "\nquorvane patch: No codec!\nquorvane patch: Problem\nsecond line\n");
}

// A line that names a user's value holding a NUL is written whole, coloured or not: the rest
// of the line and its line feed are not lost.
TEST_F(ConsoleTest, TerminalSinkWritesTextPastANul) {
    const std::string text = std::string("key a") + '\0' + "b: replaced\n";
    for (bool colour : {false, true}) {
        char* buffer = nullptr;
        std::size_t size = 0;
        // open_memstream reports the written size, so output after the NUL is counted, where
        // strlen on the buffer would stop at it.
        std::FILE* stream = open_memstream(&buffer, &size);
        qv::TerminalSink sink(stream, colour);
        sink.append({text, Color::Yellow});
        std::fclose(stream);
        EXPECT_EQ(std::string(buffer, size),
                  colour ? "\033[33m" + text.substr(0, text.size() - 1) + "\033[0m\n" : text);
        std::free(buffer);
    }
}

TEST(GlobalQueueTest, ABlockWaitingForAnotherBlockIsNotStarved) {
    qv::dispatch::GlobalQueue global;
    qv::dispatch::Semaphore done(0);
    // The outer block waits for one it queued itself; if the inner block never started while the
    // outer one was running, done would never be released.
    global.async([&] {
        qv::dispatch::Semaphore inner(0);
        global.async([&] { inner.release(); });
        inner.acquire();
        done.release();
    });
    done.acquire();
    global.waitIdle();
}

}  // namespace
