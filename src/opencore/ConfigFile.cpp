/*
 * Reads a property-list file and accepts it only when its top-level sections mark it as
 * OpenCore's, turning each rejection into a reason written for the user. readOpenCoreConfig builds
 * on readOpenCoreConfigFile and drops the file's format.
 */
#include "opencore/ConfigFile.h"

#include <utility>

#include "opencore/ConfigKind.h"
#include "plist/Codec.h"

namespace qv::opencore {

Result<plist::DictionaryFile> readOpenCoreConfigFile(const std::filesystem::path& file) {
    auto config = plist::readDictionaryFile(file);
    if (!config) {
        return Error{"it is not a property-list dictionary (" + config.error() + ")"};
    }
    // A Clover configuration gets its own reason; one with sections of neither loader or of both
    // falls through to the generic reason.
    switch (configKind(config->root)) {
        case ConfigKind::OpenCore:
            return config;
        case ConfigKind::Clover:
            return Error{"it is a Clover configuration, not an OpenCore one"};
        case ConfigKind::Unknown:
            break;
    }
    return Error{"it is not an OpenCore configuration (its top-level keys are not OpenCore's)"};
}

Result<plist::Dictionary> readOpenCoreConfig(const std::filesystem::path& file) {
    auto config = readOpenCoreConfigFile(file);
    if (!config) {
        return Error{config.error()};
    }
    return std::move(config->root);
}

}  // namespace qv::opencore
