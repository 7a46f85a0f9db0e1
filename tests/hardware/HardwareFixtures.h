#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The fake machine of tests/fixtures/hardware: an Intel 6 Series HD Audio controller
// (8086:1c20, subsystem 1043:8445) with a Realtek ALC892 and an Intel HDMI codec, an NVIDIA
// HDMI controller whose two codec entries each lack a number, a host bridge and an ISA bridge
// without a class attribute. The audio controller is bound to snd_hda_intel; the NVIDIA one to
// no driver.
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

// A small machine written under a sysfs root as the kernel lays it out: HD Audio controllers on
// the first PCI root bridge, each bound to a driver, and codecs on their cards with the
// numbers and function groups of their sysfs entries.
class FakeSysfs {
  public:
    explicit FakeSysfs(std::filesystem::path root) : root_(std::move(root)) {}

    // An HD Audio controller at 0000:00:<slot> holding card <card>; a driver link when named.
    void addController(const std::string& slot, unsigned card, std::uint32_t vendorDevice,
                       std::optional<std::string> driver) {
        const auto folder = controllerFolder(slot);
        std::filesystem::create_directories(folder / "sound" / cardName(card));
        write(folder / "vendor", vendorDevice >> 16);
        write(folder / "device", vendorDevice & 0xffff);
        write(folder / "subsystem_vendor", 0x1043);
        write(folder / "subsystem_device", 0x8445);
        write(folder / "class", 0x040300);
        std::filesystem::create_directories(root_ / "bus/pci/devices");
        std::filesystem::create_directory_symlink(folder,
                                                  root_ / "bus/pci/devices" / slotName(slot));
        if (driver) {
            std::filesystem::create_directories(root_ / "bus/pci/drivers" / *driver);
            std::filesystem::create_directory_symlink(root_ / "bus/pci/drivers" / *driver,
                                                      folder / "driver");
        }
        std::filesystem::create_directory_symlink(folder,
                                                  folder / "sound" / cardName(card) / "device");
        std::filesystem::create_directories(root_ / "class/sound");
        std::filesystem::create_directory_symlink(folder / "sound" / cardName(card),
                                                  root_ / "class/sound" / cardName(card));
        cards_.push_back({card, folder});
    }

    // A codec at an address of a card; "afg" and "mfg" hold the nodes of its audio and modem
    // function groups (0 where there is none), left out when not given.
    void addCodec(unsigned card, unsigned address, std::uint32_t codecId,
                  std::optional<unsigned> afg, std::optional<unsigned> mfg) {
        std::filesystem::path cardFolder;
        for (const auto& [number, folder] : cards_) {
            if (number == card) {
                cardFolder = folder / "sound" / cardName(card);
            }
        }
        const std::string name = "hwC" + std::to_string(card) + "D" + std::to_string(address);
        const auto entry = cardFolder / name;
        std::filesystem::create_directories(entry);
        write(entry / "vendor_id", codecId);
        write(entry / "revision_id", 0x100200);
        if (afg) {
            write(entry / "afg", *afg);
        }
        if (mfg) {
            write(entry / "mfg", *mfg);
        }
        std::filesystem::create_directory_symlink(cardFolder, entry / "device");
        std::filesystem::create_directory_symlink(entry, root_ / "class/sound" / name);
    }

  private:
    static std::string cardName(unsigned card) { return "card" + std::to_string(card); }
    static std::string slotName(const std::string& slot) { return "0000:00:" + slot; }
    std::filesystem::path controllerFolder(const std::string& slot) const {
        return root_ / "devices/pci0000:00" / slotName(slot);
    }
    // A number as the kernel writes its sysfs attributes: "0x" and lower-case hex digits.
    static void write(const std::filesystem::path& file, std::uint64_t value) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%llx\n", static_cast<unsigned long long>(value));
        std::ofstream(file) << text;
    }

    std::filesystem::path root_;
    std::vector<std::pair<unsigned, std::filesystem::path>> cards_;
};

}  // namespace qv::test
