#include "opencore/ConfigFile.h"

#include "opencore/ConfigKind.h"
#include "plist/Codec.h"

namespace qv::opencore {

Result<plist::Dictionary> readOpenCoreConfig(const std::filesystem::path& file) {
    auto config = plist::readDictionary(file);
    if (!config) {
        return Error{"it is not a property-list dictionary (" + config.error() + ")"};
    }
    switch (configKind(*config)) {
        case ConfigKind::OpenCore:
            return config;
        case ConfigKind::Clover:
            return Error{"it is a Clover configuration, not an OpenCore one"};
        case ConfigKind::Unknown:
            break;
    }
    return Error{"it is not an OpenCore configuration (its top-level keys are not OpenCore's)"};
}

}  // namespace qv::opencore
