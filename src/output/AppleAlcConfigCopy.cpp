/*
 * Makes and reports the AppleALC-route copy of a user's OpenCore or Clover configuration.
 * writeAppleAlcCopy picks the controller's path with chooseDevicePath and asks
 * opencore::appleAlcConfig for the mended configuration. It then queues coloured lines in a fixed
 * order: the summary, warnings about the controller path, each mend, the user's steps, the notes
 * and the write's outcome. pathSource words where the path came from for the first line. The lines
 * are collected rather than printed, and the user's own file is only read.
 */
#include "output/AppleAlcConfigCopy.h"

#include "opencore/AppleAlcRoute.h"
#include "opencore/ConfigKind.h"
#include "opencore/DevicePath.h"
#include "output/KnownCodecs.h"
#include "output/OpenCoreOutput.h"

namespace qv::output {

namespace {

// Where the controller's path came from, for the first line.
std::string pathSource(const opencore::AppleAlcConfig& route, DevicePathChoice::Source source,
                       FrontEnd frontEnd) {
    using Source = DevicePathChoice::Source;
    // The configuration's own controller wins over the chosen source, so it is tested first.
    if (route.devicePathFromConfig) {
        return "the controller your configuration already gives a layout-id";
    }
    switch (source) {
        case Source::Given:
            return frontEnd == FrontEnd::Terminal
                       ? "the controller given with --device-path"
                       : "the controller given as OpenCore's device path";
        case Source::Machine:
            return "this machine's HD Audio controller";
        // Both fall through to "assumed"; only a given path and this machine's controller get
        // their own wording.
        case Source::UserConfig:
        case Source::Assumed:
            break;
    }
    return "assumed";
}

}  // namespace

AppleAlcCopy writeAppleAlcCopy(const AppleAlcCopyRequest& request) {
    AppleAlcCopy copy;
    auto say = [&copy](std::string text, Color color) {
        copy.lines.push_back({std::move(text), color});
    };
    const bool terminal = request.frontEnd == FrontEnd::Terminal;
    const opencore::ConfigKind kind = opencore::configKind(request.config.root);
    const auto device =
        chooseDevicePath(request.devicePath, request.sysfsRoot, std::nullopt, std::nullopt);
    const opencore::AppleAlcRequest route{
        request.layout, device.path, knownCodecIds(),
        std::filesystem::absolute(request.configFile).parent_path()};
    // Any kind other than OpenCore is worded as Clover.
    const std::string loader = kind == opencore::ConfigKind::OpenCore ? "OpenCore" : "Clover";
    auto made = opencore::appleAlcConfig(request.config.root, route);
    if (!made) {
        say("Refusing " + request.configFile + ", because " + made.error() + ".", Color::Red);
        // A refusal stops before any other line is queued, leaving written false.
        return copy;
    }
    say(request.configFile + " (" + loader + " configuration): layout-id " +
            std::to_string(request.layout) + " for the HD Audio controller at " + made->devicePath +
            " (" + pathSource(*made, device.source, request.frontEnd) + ").",
        Color::White);
    // Warned only when the configuration names no controller and chooseDevicePath fell back to the
    // assumed path.
    if (!made->devicePathFromConfig && device.source == DevicePathChoice::Source::Assumed) {
        say(std::string("No HD Audio controller found on this machine and none in your "
                        "configuration with a layout-id: the layout-id is assumed to go to ") +
                kAssumedDevicePath +
                (terminal ? ". Give the controller's path with --device-path (quorvane detect "
                            "shows it on the machine)."
                          : ". Set the controller's path with Tools → Boot Loader Files → "
                            "OpenCore Device Path… (quorvane detect shows it on the machine)."),
            Color::Yellow);
    }
    // A user-given path that names the configuration's controller in another spelling draws no
    // warning, because sameDevicePath compares paths by their numbers.
    if (made->devicePathFromConfig && request.devicePath &&
        !opencore::sameDevicePath(*request.devicePath, made->devicePath)) {
        say((terminal ? "--device-path " : "The OpenCore device path ") + *request.devicePath +
                " is not used: your configuration already gives the controller at " +
                made->devicePath +
                " a layout-id. Correct that entry's path in your configuration if it is not the "
                "HD Audio controller.",
            Color::Yellow);
    }
    for (const opencore::Mend& change : made->changes) {
        say("Your " + loader + " config.plist, in the merged copy: " + opencore::mendText(change),
            Color::Yellow);
    }
    for (const std::string& step : made->userSteps) {
        say(step, Color::Yellow);
    }
    for (const std::string& note : made->notes) {
        say("Note: " + note, Color::Yellow);
    }
    // The copy is written in the format the user's file was read in.
    if (auto written = plist::writeFile(request.out, made->config, request.config.format);
        !written) {
        say("Error writing " + request.out.string() + ": " + written.error(), Color::Red);
        return copy;
    }
    say(std::string(made->changes.empty() ? "Nothing to change: the copy " : "The merged copy ") +
            request.out.string() + " written; " + request.configFile +
            " is unchanged. It goes to EFI/" +
            (kind == opencore::ConfigKind::OpenCore ? "OC" : "CLOVER") + "/config.plist.",
        Color::White);
    // Set only after the write has succeeded.
    copy.written = true;
    return copy;
}

}  // namespace qv::output
