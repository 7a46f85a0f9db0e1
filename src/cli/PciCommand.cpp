/*
 * Registers the pci subcommand and, when it is chosen, lists each PCI device read under a sysfs
 * root, one line per device, with names looked up in a PCI ID database. setupPci keeps the options
 * in a shared object that the subcommand's callback also holds. CLI11 fills its fields while
 * parsing, and runPci reads them when the callback fires. An explicit --pci-ids file replaces the
 * default database. With neither, only a warning is printed and the listing still runs. The result
 * reaches main through the exitStatus reference.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/SysfsOption.h"
#include "hardware/PciDevice.h"

// `quorvane pci`: every PCI device with its IDs and, from the PCI ID database, its names.
namespace qv::cli {

namespace {

struct PciOptions {
    std::string sysfsRoot = "/sys";
    std::string database;
};

// A name the database did not supply prints as the fallback text instead.
std::string nameOr(const std::optional<std::string>& name, const char* fallback) {
    return name.value_or(fallback);
}

void printDevice(const pciDevice& d) {
    std::printf("%04x:%04x (subsystem %04x:%04x) class %06x: %s, %s [%s, %s]\n", d.vendor, d.device,
                d.subVendor, d.subDevice, d.pciClassCode,
                nameOr(d.vendorString, "unknown vendor").c_str(),
                nameOr(d.deviceString, "unknown device").c_str(),
                nameOr(d.classString, "unknown class").c_str(),
                nameOr(d.subClassString, "unknown subclass").c_str());
}

int runPci(const PciOptions& options) {
    // The default is looked up even when --pci-ids was given, and the explicit path then replaces
    // it.
    std::optional<std::filesystem::path> database = qv::hardware::defaultPciIdDatabase();
    if (!options.database.empty()) {
        database = options.database;
    } else if (!database) {
        // Only a warning: readIDs still runs with no database.
        std::fputs("quorvane pci: no PCI ID database found: device names are unknown.\n", stderr);
    }
    const std::vector<pciDevice> devices = pciDevice::readIDs(options.sysfsRoot, database);
    // An empty list fails the command with kFailure, and the message names the root that was
    // searched.
    if (devices.empty()) {
        std::fprintf(stderr, "quorvane pci: no PCI devices found under %s.\n",
                     options.sysfsRoot.c_str());
        return kFailure;
    }
    for (const pciDevice& d : devices) {
        printDevice(d);
    }
    return kSuccess;
}

void setupPci(CLI::App& app, int& exitStatus) {
    // Shared so the options outlive setupPci: the callback owns a copy of the pointer, and CLI11
    // writes into the fields through references.
    auto options = std::make_shared<PciOptions>();
    CLI::App* pci =
        app.add_subcommand("pci", "List every PCI device with its IDs and database names");
    addSysfsOption(*pci, options->sysfsRoot);
    pci->add_option("--pci-ids", options->database,
                    "PCI ID database to name devices from (default: the system's pci.ids)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile.description(""));
    // exitStatus is captured by reference, so the caller's variable must outlive parsing.
    pci->callback([options, &exitStatus] { exitStatus = runPci(*options); });
}

// A namespace-scope object, so registration happens during static initialization, before main
// loops over the setups.
RegisterCommand registerPci(&setupPci);

}  // namespace

}  // namespace qv::cli
