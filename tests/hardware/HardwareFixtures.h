#pragma once

#include <filesystem>

// The fake machine of tests/fixtures/hardware: an Intel 6 Series HD Audio controller
// (8086:1c20, subsystem 1043:8445) with a Realtek ALC892 and an Intel HDMI codec, an NVIDIA
// HDMI controller whose two codec entries each lack a number, a host bridge and an ISA bridge
// without a class attribute.
namespace qv::test {

inline std::filesystem::path hardwareFixture(const char* name) {
    return std::filesystem::path(QV_FIXTURES_DIR) / "hardware" / name;
}

inline std::filesystem::path fakeSysfs() {
    return hardwareFixture("sysfs");
}

inline std::filesystem::path audioControllerEntry() {
    return fakeSysfs() / "bus/pci/devices/0000:00:1b.0";
}

}  // namespace qv::test
