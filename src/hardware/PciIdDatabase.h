#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A vendor of the PCI ID database: its name and the names of its devices by device ID.
class pciVendor {
  public:
    std::string name;
    std::map<std::int64_t, std::string> devices;

    static pciVendor create(std::string name) { return pciVendor{std::move(name), {}}; }
};

// A base class of the PCI ID database: its name and the names of its subclasses.
class pciClass {
  public:
    std::string name;
    std::map<std::int64_t, std::string> subClasses;

    static pciClass create(std::string name) { return pciClass{std::move(name), {}}; }
};

namespace qv::hardware {

using PciVendorTable = std::map<std::int64_t, pciVendor>;
using PciClassTable = std::map<std::int64_t, pciClass>;

struct PciIdDatabase {
    PciClassTable classes;
    PciVendorTable vendors;
};

// Where the system keeps its PCI ID database, in the order they are tried.
const std::vector<std::filesystem::path>& pciIdDatabaseLocations();
// The first of those locations that exists; nothing when there is none.
std::optional<std::filesystem::path> defaultPciIdDatabase();

// Reads a database in the pci.ids format into its vendor and class tables. The file (a regular
// file, never a pipe, of at most the resource limit) is read in pieces of at most 255 characters,
// as C stream input does; comment lines and lines of 4 characters or less (line break included) are
// skipped; the first line starting with "C" switches to the class section for the rest of the file,
// after which vendor and device lines are no longer recognised. Numbers are read as strtol reads
// base 16, and a later line with the same number replaces the earlier entry. A missing or
// unreadable file gives empty tables.
PciIdDatabase readPciIdDatabase(const std::filesystem::path& file);

}  // namespace qv::hardware
