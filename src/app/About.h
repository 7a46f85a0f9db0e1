#pragma once

#include <cstdint>
#include <string>

// What the window's About shows: the program's version, the catalogue in use and the licence.
namespace qv::app {

// The licence the program is distributed under, as About states it.
inline constexpr const char* kLicence =
    "Licence: not stated yet by the authors; ask them before you redistribute Quorvane.";

std::string aboutText(std::int64_t catalogueVersion);

}  // namespace qv::app
