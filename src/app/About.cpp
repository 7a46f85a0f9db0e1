/*
 * Builds the About text: program version, catalogue version, then the licence line.
 */
#include "app/About.h"

namespace qv::app {

std::string aboutText(std::int64_t catalogueVersion) {
    return std::string("Quorvane ") + QV_VERSION + "\nPatch catalogue version " +
           std::to_string(catalogueVersion) + "\n" + kLicence;
}

}  // namespace qv::app
