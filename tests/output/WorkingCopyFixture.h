/*
 * Builds a gtest fixture that creates a driver working area inside a temporary folder and sends
 * console output to an in-memory sink. Before each test, SetUp writes two Info.plist files: the
 * driver's own and the hardware-config one. It also writes ten resource files. Tests can add their
 * own files with userFile and read logged lines with log.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "output/OutputFiles.h"
#include "output/WorkingArea.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "support/TemporaryFolder.h"

namespace qv::test {

namespace fs = std::filesystem;
using plist::Data;
using plist::Dictionary;

// This is the personality placed under "HDA Hardware Config Resource" in SetUp. It is inline, so
// every test that includes the header compares against the same definition.
inline const Dictionary kHardwareConfigPersonality{{"IOClass", "AppleHDAHardwareConfigDriver"},
                                                   {"HDAConfigDefault", plist::Array{}}};

// Copies the characters byte for byte, with no terminator, so the result compares equal to a file
// written from the same text.
inline Data bytesOf(const std::string& text) {
    return Data(text.begin(), text.end());
}

// A small working copy with every resource of both formats.
struct WorkingCopy : ::testing::Test {
    test::TemporaryFolder folder;
    // Members initialise in declaration order, and area reads folder.path(), so folder must come
    // first.
    output::WorkingArea area{folder.path()};
    dispatch::MainQueue mainQueue;
    // The console is built on mainQueue. Its lines reach sink only once that queue is drained,
    // which is what log does.
    Console console{mainQueue};
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();

    void SetUp() override {
        console.addSink(sink);
        write(area.workingInfo(),
              Dictionary{{"CFBundleExecutable", "AppleHDA"},
                         {"CFBundleShortVersionString", "2.4.1"},
                         {"CFBundleVersion", "2.4.1fc1"},
                         {"IOKitPersonalities",
                          Dictionary{{"AppleHDA", Dictionary{{"IOClass", "AppleHDA"}}}}}});
        write(area.hardwareConfigInfo(),
              Dictionary{{"IOKitPersonalities", Dictionary{{"HDA Hardware Config Resource",
                                                            kHardwareConfigPersonality}}}});
        // ASSERT here returns from SetUp on failure, and a fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_TRUE(files::createFolder(area.workingResources(), true).ok());
        // Each file holds its own name as text, so a test can tell which file it read. The .zlib
        // files hold plain text too, not compressed data.
        for (const char* name : {"layout3.xml", "layout5.xml", "layout7.xml", "layout9.xml",
                                 "Platforms.xml", "layout3.xml.zlib", "layout5.xml.zlib",
                                 "layout7.xml.zlib", "layout9.xml.zlib", "Platforms.xml.zlib"}) {
            // EXPECT rather than ASSERT, so all ten writes are tried and each failure is reported.
            EXPECT_TRUE(files::writeTextAtomically(area.workingResources() / name, name).ok());
        }
    }
    // ASSERT returns only from write, so SetUp carries on after a failure, but the failure still
    // counts as fatal for the test.
    void write(const fs::path& path, const Dictionary& content) {
        ASSERT_TRUE(files::createFolder(path.parent_path(), true).ok());
        ASSERT_TRUE(plist::writeFile(path, content).ok());
    }
    // Places the file under folder/user, outside the working area, and creates its parent folders.
    // The path comes back as a string for calls that take text.
    std::string userFile(const std::string& relative, const std::string& content) {
        const fs::path path = folder / "user" / relative;
        EXPECT_TRUE(files::createFolder(path.parent_path(), true).ok());
        EXPECT_TRUE(files::writeTextAtomically(path, content).ok());
        return path.string();
    }
    std::vector<ConsoleLine> log() {
        mainQueue.drain();
        return sink->lines();
    }
};

}  // namespace qv::test
