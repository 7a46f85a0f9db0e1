/*
 * Parses the command line into BundleOptions and fills in realistic sizes when asked. It then
 * writes the bundle with writeBundle. It returns 0 on success or a help request, 1 when writing
 * fails and 2 on any other parse error.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "SampleBundle.h"

// quorvane-sample-bundle: writes a sample AppleHDA.kext for the demo, tests and benchmarks.
int main(int argc, char** argv) {
    using Resources = qv::sample::BundleOptions::Resources;
    CLI::App app{"Writes a sample AppleHDA.kext driver bundle (deterministic for a seed)."};
    app.name("quorvane-sample-bundle");
    app.option_defaults()->always_capture_default();

    std::string path;
    bool realistic = false;
    qv::sample::BundleOptions options;
    // Positional and required, so parsing fails without it.
    app.add_option("path", path, "Where to write the bundle (must not exist yet)")->required();
    app.add_flag("--realistic", realistic,
                 "Realistic sizes (an ~8 MB executable, ~150 layout files) unless sizes are given");
    app.add_option("--short-version", options.shortVersion,
                   "CFBundleShortVersionString (selects the range list)");
    app.add_option("--bundle-version", options.bundleVersion, "CFBundleVersion");
    auto* size = app.add_option("--executable-size", options.executableSize,
                                "Size of Contents/MacOS/AppleHDA in bytes");
    auto* layouts = app.add_option("--layouts", options.layoutCount,
                                   "Number of layout files (layouts 3, 5, 7 and 9 always)")
                        ->check(CLI::PositiveNumber);
    app.add_option("--seed", options.seed, "Seed of the generated content");
    std::string resources = "by-version";
    app.add_option("--resources", resources, "Form of the layout and platform resources")
        ->check(CLI::IsMember(std::vector<std::string>{"by-version", "plain", "compressed"}));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A help or version request makes app.exit return 0 and the tool exits 0; every other
        // parse error becomes exit code 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    // IsMember admits only the three names, so whatever reaches the last branch is "by-version".
    options.resources = resources == "plain"        ? Resources::Plain
                        : resources == "compressed" ? Resources::Compressed
                                                    : Resources::ByVersion;
    if (realistic) {
        // Realistic sizes, unless sizes were given.
        const qv::sample::BundleOptions sizes = qv::sample::realisticOptions();
        // count() is zero only when the option was absent, so an explicit size wins even when it
        // equals the default value.
        if (size->count() == 0) {
            options.executableSize = sizes.executableSize;
        }
        if (layouts->count() == 0) {
            options.layoutCount = sizes.layoutCount;
        }
    }

    // On failure the error text is printed to stderr with the tool's name in front.
    if (qv::Status written = qv::sample::writeBundle(path, options); !written) {
        std::fprintf(stderr, "quorvane-sample-bundle: %s\n", written.error().c_str());
        return 1;
    }
    return 0;
}
