#include "hardware/PciIdDatabase.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/Files.h"

namespace qv::hardware {

namespace {

// Where a name starts: `offset` characters into the line, past any spaces and tabs. A line
// too short to reach the offset has an empty name.
std::string nameAt(std::string_view line, std::size_t offset) {
    if (offset >= line.size()) {
        return {};
    }
    const std::size_t start = line.find_first_not_of(" \t", offset);
    return start == std::string_view::npos ? std::string() : std::string(line.substr(start));
}

std::int64_t hexNumberAt(const char* text) {
    return std::strtol(text, nullptr, 16);
}

// A line of the vendor section: a vendor, or a device of the current vendor.
void readVendorLine(std::string_view line, PciIdDatabase& db, pciVendor*& vendor) {
    if (line[0] == '\t') {
        if (line[1] == '\t' || vendor == nullptr) {
            return;
        }
        vendor->devices[hexNumberAt(line.data() + 1)] = nameAt(line, 5);
    } else if (line[0] != '\\') {
        pciVendor& entry = db.vendors[hexNumberAt(line.data())];
        entry = pciVendor::create(nameAt(line, 4));
        vendor = &entry;
    }
}

// A line of the class section: a class ("C xx"), or a subclass of the current class.
void readClassLine(std::string_view line, PciIdDatabase& db, pciClass*& cls) {
    if (line[0] == '\t') {
        if (line[1] == '\t' || cls == nullptr) {
            return;
        }
        cls->subClasses[hexNumberAt(line.data() + 1)] = nameAt(line, 5);
    } else if (line[0] == 'C') {
        pciClass& entry = db.classes[hexNumberAt(line.data() + 2)];
        entry = pciClass::create(nameAt(line, 6));
        cls = &entry;
    }
}

}  // namespace

const std::vector<std::filesystem::path>& pciIdDatabaseLocations() {
    static const std::vector<std::filesystem::path> locations{
        "/usr/share/pci.ids", "/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"};
    return locations;
}

std::optional<std::filesystem::path> defaultPciIdDatabase() {
    for (const auto& location : pciIdDatabaseLocations()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(location, ec)) {
            return location;
        }
    }
    return std::nullopt;
}

PciIdDatabase readPciIdDatabase(const std::filesystem::path& file) {
    PciIdDatabase db;
    const Result<Bytes> bytes = files::readBytes(file, files::kMaxResourceBytes);
    if (!bytes) {
        return db;
    }
    pciVendor* vendor = nullptr;
    pciClass* cls = nullptr;
    bool classMode = false;
    char buffer[256];
    for (std::size_t at = 0; at < bytes->size();) {
        // One piece as C stream input reads it: up to a line break (kept), at most 255 bytes.
        std::size_t piece = 0;
        while (piece < sizeof buffer - 1 && at < bytes->size()) {
            buffer[piece] = static_cast<char>((*bytes)[at++]);
            if (buffer[piece++] == '\n') {
                break;
            }
        }
        buffer[piece] = '\0';
        const std::size_t length = std::strlen(buffer);
        if (buffer[0] == '#' || length <= 4) {
            continue;
        }
        buffer[length - 1] = '\0';
        const std::string_view line(buffer, length - 1);
        if (line[0] == 'C') {
            classMode = true;
        }
        if (classMode) {
            readClassLine(line, db, cls);
        } else {
            readVendorLine(line, db, vendor);
        }
    }
    return db;
}

}  // namespace qv::hardware
