/*
 * Tests reading a file as an OpenCore configuration. readOpenCoreConfig returns the root
 * dictionary exactly as stored, or an error whose text begins with the reason for refusal.
 * readOpenCoreConfigFile also returns the format the file was written in.
 */
#include <gtest/gtest.h>

#include "opencore/ConfigFile.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "support/TemporaryFolder.h"

namespace {

using qv::plist::Array;
using qv::plist::Dictionary;

TEST(OpenCoreConfigFile, OnlyAnOpenCoreDictionaryIsTaken) {
    qv::test::TemporaryFolder folder;
    const auto file = folder / "config.plist";
    const Dictionary openCore{
        {"#Comment", "mine"}, {"Kernel", Dictionary{}}, {"Misc", Dictionary{}}};
    ASSERT_TRUE(qv::plist::writeFile(file, openCore));
    auto read = qv::opencore::readOpenCoreConfig(file);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, openCore);

    const struct {
        qv::plist::Value content;
        const char* reason;
    } refused[] = {
        {Array{Dictionary{{"Kernel", 1}}}, "it is not a property-list dictionary"},
        {Dictionary{{"Boot", Dictionary{}}, {"GUI", Dictionary{}}},
         "it is a Clover configuration, not an OpenCore one"},
        {Dictionary{{"ACPI", Dictionary{}}}, "it is not an OpenCore configuration"},
    };
    // Each refused content overwrites the same file; only the start of the error text is pinned.
    for (const auto& r : refused) {
        ASSERT_TRUE(qv::plist::writeFile(file, r.content));
        auto result = qv::opencore::readOpenCoreConfig(file);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().starts_with(r.reason)) << result.error();
    }
    // Text that is no property list gets the same reason as an array root.
    ASSERT_TRUE(qv::files::writeTextAtomically(file, "Kernel = {}"));
    EXPECT_TRUE(qv::opencore::readOpenCoreConfig(file).error().starts_with(
        "it is not a property-list dictionary"));
    // A missing file fails as well.
    EXPECT_FALSE(qv::opencore::readOpenCoreConfig(folder / "missing.plist"));
}

TEST(OpenCoreConfigFile, TheFormatComesWithTheConfiguration) {
    qv::test::TemporaryFolder folder;
    const auto file = folder / "config.plist";
    const Dictionary openCore{{"Kernel", Dictionary{}}, {"Misc", Dictionary{{"note", "a\x01"}}}};
    // The file is written in binary form, and the reader must report Binary along with the same
    // root.
    ASSERT_TRUE(qv::plist::writeFile(file, openCore, qv::plist::Format::Binary));
    auto read = qv::opencore::readOpenCoreConfigFile(file);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->format, qv::plist::Format::Binary);
    EXPECT_EQ(read->root, openCore);
}

}  // namespace
