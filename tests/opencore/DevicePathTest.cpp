/*
 * Tests `isDevicePath`, which checks the form of an OpenCore PCI device path, and
 * `sameDevicePath`, which compares two keys. Two paths match when their numbers match; keys that
 * are not paths are compared as text without regard to case.
 */
#include <gtest/gtest.h>

#include "opencore/DevicePath.h"

namespace {

TEST(OpenCoreDevicePath, FormCheck) {
    // Accepted: names and the "0x" prefix in any case, leading zeros, nested Pci nodes, and a root
    // as large as 0xffffffff.
    for (const char* good : {"PciRoot(0x0)/Pci(0x1b,0x0)", "PciRoot(0x0)/Pci(0x1f,0x3)",
                             "PciRoot(0x0)/Pci(0x8,0x1)/Pci(0x0,0x6)", "pciroot(0X1)/PCI(0x1F,0x7)",
                             "PciRoot(0x10)/Pci(0x01,0x00)", "PciRoot(0x0000)/Pci(0x001f,0x0003)",
                             "PciRoot(0xffffffff)/Pci(0x0,0x0)"}) {
        EXPECT_TRUE(qv::opencore::isDevicePath(good)) << good;
    }
    // Rejected: a device above 0x1f or a function above 7 (leading zeros do not save 0x0020),
    // numbers without "0x" or without digits, spaces, a trailing or missing node, a backslash, a
    // "#" prefix, trailing text, and a root beyond 32 bits.
    for (const char* bad : {"", "PciRoot(0x0)", "PciRoot(0x0)/", "PciRoot(0x0)/Pci(0x20,0x0)",
                            "PciRoot(0x0)/Pci(0x1b,0x8)", "PciRoot(0)/Pci(0x1b,0x0)",
                            "PciRoot(0x0)/Pci(0x1b, 0x0)", " PciRoot(0x0)/Pci(0x1b,0x0)",
                            "PciRoot(0x0)/Pci(0x1b,0x0)/", "PciRoot(0x0)/Pci(0x1g,0x0)",
                            "PciRoot(0x0)\\Pci(0x1b,0x0)", "#PciRoot(0x0)/Pci(0x1b,0x0)",
                            "PciRoot(0x0)/Pci(0x1b,0x0)x", "PciRoot(0x100000000)/Pci(0x1b,0x0)",
                            "PciRoot(0x0)/Pci(0x0020,0x0)", "PciRoot(0x)/Pci(0x1b,0x0)"}) {
        EXPECT_FALSE(qv::opencore::isDevicePath(bad)) << bad;
    }
}

// Paths compare by their numbers: letter case and leading zeros aside.
TEST(OpenCoreDevicePath, SpellingsOfOneDeviceAreTheSamePath) {
    // Each spelling differs from the reference only in letter case or leading zeros.
    for (const char* spelling : {"PCIROOT(0X0)/PCI(0X1F,0X3)", "PciRoot(0x00)/Pci(0x1f,0x03)",
                                 "PciRoot(0x0000)/Pci(0x001F,0x3)"}) {
        EXPECT_TRUE(qv::opencore::sameDevicePath("PciRoot(0x0)/Pci(0x1f,0x3)", spelling))
            << spelling;
    }
    EXPECT_TRUE(
        qv::opencore::sameDevicePath("PciRoot(0x00)/Pci(0x1b,0x00)", "PciRoot(0x0)/Pci(0x1b,0x0)"));
    EXPECT_FALSE(
        qv::opencore::sameDevicePath("PciRoot(0x0)/Pci(0x1f,0x3)", "PciRoot(0x1)/Pci(0x1f,0x3)"));
    EXPECT_FALSE(
        qv::opencore::sameDevicePath("PciRoot(0x0)/Pci(0x1f,0x3)", "PciRoot(0x0)/Pci(0x1f,0x30)"));
    // Keys that are not device paths are compared as text, ignoring case.
    EXPECT_TRUE(qv::opencore::sameDevicePath("#Comment", "#COMMENT")) << "other keys as texts";
    // A path with an extra node is a different device even when its first nodes match.
    EXPECT_FALSE(qv::opencore::sameDevicePath("PciRoot(0x0)/Pci(0x1f,0x3)",
                                              "PciRoot(0x0)/Pci(0x1f,0x3)/Pci(0x0,0x0)"));
    // The "#" makes the second key plain text, so it never matches a path.
    EXPECT_FALSE(
        qv::opencore::sameDevicePath("PciRoot(0x0)/Pci(0x1f,0x3)", "#PciRoot(0x0)/Pci(0x1f,0x3)"));
}

}  // namespace
