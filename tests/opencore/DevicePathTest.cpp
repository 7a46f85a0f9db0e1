#include <gtest/gtest.h>

#include "opencore/DevicePath.h"

namespace {

TEST(OpenCoreDevicePath, FormCheck) {
    for (const char* good : {"PciRoot(0x0)/Pci(0x1b,0x0)", "PciRoot(0x0)/Pci(0x1f,0x3)",
                             "PciRoot(0x0)/Pci(0x8,0x1)/Pci(0x0,0x6)", "pciroot(0X1)/PCI(0x1F,0x7)",
                             "PciRoot(0x10)/Pci(0x01,0x00)"}) {
        EXPECT_TRUE(qv::opencore::isDevicePath(good)) << good;
    }
    for (const char* bad :
         {"", "PciRoot(0x0)", "PciRoot(0x0)/", "PciRoot(0x0)/Pci(0x20,0x0)",
          "PciRoot(0x0)/Pci(0x1b,0x8)", "PciRoot(0)/Pci(0x1b,0x0)", "PciRoot(0x0)/Pci(0x1b, 0x0)",
          " PciRoot(0x0)/Pci(0x1b,0x0)", "PciRoot(0x0)/Pci(0x1b,0x0)/",
          "PciRoot(0x0)/Pci(0x1g,0x0)", "PciRoot(0x0)\\Pci(0x1b,0x0)",
          "#PciRoot(0x0)/Pci(0x1b,0x0)", "PciRoot(0x0)/Pci(0x1b,0x0)x"}) {
        EXPECT_FALSE(qv::opencore::isDevicePath(bad)) << bad;
    }
}

TEST(OpenCoreDevicePath, LetterCaseNamesTheSameDevice) {
    EXPECT_TRUE(
        qv::opencore::sameDevicePath("PciRoot(0x0)/Pci(0x1f,0x3)", "PCIROOT(0X0)/PCI(0X1F,0X3)"));
    EXPECT_FALSE(qv::opencore::sameDevicePath("PciRoot(0x0)/Pci(0x1f,0x3)",
                                              "PciRoot(0x0)/Pci(0x1f,0x3)/Pci(0x0,0x0)"));
    EXPECT_FALSE(
        qv::opencore::sameDevicePath("PciRoot(0x0)/Pci(0x1f,0x3)", "#PciRoot(0x0)/Pci(0x1f,0x3)"));
}

}  // namespace
