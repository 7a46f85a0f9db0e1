/*
 * Composes the install instructions for each kind of output as fixed text, with the run's version,
 * folder names or boot-loader phrase spliced in. The sealed-volume steps are shared:
 * wholeBundleRoutes includes them for macOS 11 to 15, and its macOS 26 paragraph points back to
 * those steps. Each text keeps the line shape the header describes: paragraphs, and commands on
 * lines of their own starting with "$ ". That makes the embedded newlines part of the format, and
 * every command string has to end in one.
 */
#include "output/InstallRoutes.h"

namespace qv::output {

namespace {

// The steps wholeBundleRoutes places after its macOS 11 to 15 sentence. diskXsY stays literal for
// the user to replace. There is no trailing newline, so the caller adds the one that ends the last
// paragraph.
const char* const kSealedVolumeSteps =
    "In Recovery, turn off SIP and the sealed system volume:\n"
    "$ csrutil disable\n"
    "$ csrutil authenticated-root disable\n"
    "Then in macOS mount the system volume (diskXsY: the system volume's device, as diskutil list "
    "shows it), replace its System/Library/Extensions/AppleHDA.kext with this one, rebuild the "
    "kernel collections and bless a new snapshot, then reboot:\n"
    "$ mkdir -p ~/livemount\n"
    "$ sudo mount -o nobrowse -t apfs /dev/diskXsY ~/livemount\n"
    "$ sudo rm -rf ~/livemount/System/Library/Extensions/AppleHDA.kext\n"
    "$ sudo cp -R AppleHDA.kext ~/livemount/System/Library/Extensions/\n"
    "$ sudo chown -R root:wheel ~/livemount/System/Library/Extensions/AppleHDA.kext\n"
    "$ sudo chmod -R 755 ~/livemount/System/Library/Extensions/AppleHDA.kext\n"
    "$ sudo kmutil install --volume-root ~/livemount --update-all\n"
    "$ sudo bless --folder ~/livemount/System/Library/CoreServices --bootefi --create-snapshot\n"
    "From macOS 13 on, rebuilding the collections needs a Kernel Debug Kit installed. With "
    "OpenCore, Misc → Security → SecureBootModel must be Disabled. A macOS update throws the "
    "change away.";

}  // namespace

// An empty version shows as "?". An empty folder becomes ".", so tar's -C names the current
// folder. For folder "out" the command is: tar -cf AppleHDA.kext.tar -C 'out' AppleHDA.kext. The
// single quotes keep a folder name with spaces as one argument.
std::string wholeBundleRoutes(const std::string& driverVersion, const std::string& bundleFolder) {
    return "Made from AppleHDA " + (driverVersion.empty() ? std::string("?") : driverVersion) +
           " (the version read from the bundle you patched; no table tells the macOS release "
           "from it, so make sure it is your macOS's own driver). It needs no boot-loader "
           "patches, only the layout. Carry it to the Mac in an archive, made in this folder "
           "(README.txt's), and run the commands below in the folder you unpack it in:\n"
           "$ tar -cf AppleHDA.kext.tar -C '" +
           (bundleFolder.empty() ? std::string(".") : bundleFolder) +
           "' AppleHDA.kext\n"
           "macOS up to 10.15: it replaces /System/Library/Extensions/AppleHDA.kext. From 10.11, "
           "System Integrity Protection blocks changing that folder and loading a driver whose "
           "signature the patch broke: turn it off first, in Recovery:\n"
           "$ csrutil disable\n"
           "Then, in macOS (on 10.15 run sudo mount -uw / first):\n"
           "$ sudo rm -rf /System/Library/Extensions/AppleHDA.kext\n"
           "$ sudo cp -R AppleHDA.kext /System/Library/Extensions/\n"
           "$ sudo chown -R root:wheel /System/Library/Extensions/AppleHDA.kext\n"
           "$ sudo chmod -R 755 /System/Library/Extensions/AppleHDA.kext\n"
           "$ sudo touch /System/Library/Extensions && sudo kextcache -i /\n"
           "Approve it in Security & Privacy (10.13 and later) and reboot. A macOS update puts "
           "the original back.\n"
           "macOS 11 to 15 (sealed system volume): the bundle can only go onto the system volume "
           "itself; the community installs whole patched bundles this way, but that a patched "
           "one works on each release is unconfirmed. " +
           std::string(kSealedVolumeSteps) +
           "\n"
           "macOS 26: there is no AppleHDA; analog onboard sound needs one put back into "
           "/System/Library/Extensions (not /Library/Extensions). Make this bundle from an "
           "AppleHDA.kext of macOS 15 or of a Kernel Debug Kit "
           "(/Library/Developer/KDKs/<kit>.kdk/System/Library/Extensions/AppleHDA.kext), set "
           "csr-active-config to 03080000 and install it by the steps of macOS 11 to 15. That a "
           "patched bundle works this way is unconfirmed. Every macOS update removes it again; "
           "restoring the last sealed snapshot undoes it.";
}

// An empty folder becomes "." here as well. bootLoaderPatches is spliced verbatim into the middle
// of the first sentence, after "with", so it should read as a noun phrase.
std::string dummyKextRoutes(const std::string& dummyFolder, const std::string& bootLoaderPatches) {
    const std::string folder = dummyFolder.empty() ? std::string(".") : dummyFolder;
    return "macOS up to 10.15 (sure up to 10.14, likely on 10.15): install it in "
           "/Library/Extensions on the macOS volume, with " +
           bootLoaderPatches +
           " and a layout-id; SIP's kext-signing bit must be off (0x1). It does not work from "
           "the EFI partition's kext folders.\n"
           "macOS 11 to 15: not known to work. /Library/Extensions feeds the auxiliary kernel "
           "collection, which cannot replace the AppleHDA of the system collection, and from "
           "macOS 13 the system's executable the link points at is no longer on disk. Use the "
           "whole patched AppleHDA.kext.\n"
           "macOS 26: not known to work (there is no AppleHDA); use the whole patched "
           "AppleHDA.kext.\n"
           "Carrying it to the Mac: a FAT32 or exFAT stick holds no symbolic links and a loose "
           "copy loses the link. Pack it into an archive that keeps the link, in this folder "
           "(README.txt's), and copy the archive:\n"
           "$ tar -cf aDummyHDA.kext.tar -C '" +
           folder +
           "' aDummyHDA.kext\n"
           "On the Mac, unpack it (tar -xf aDummyHDA.kext.tar, or open it in Archive Utility) "
           "and install it (up to 10.15):\n"
           "$ sudo cp -R aDummyHDA.kext /Library/Extensions/\n"
           "$ sudo chown -R root:wheel /Library/Extensions/aDummyHDA.kext\n"
           "$ sudo chmod -R 755 /Library/Extensions/aDummyHDA.kext\n"
           "$ sudo touch /Library/Extensions && sudo kextcache -i /\n"
           "Approve it in Security & Privacy (10.13 and later) and reboot.";
}

// Fixed text with no parameters. It splits the routes at macOS 11, where the patches stop being
// the route.
std::string openCoreRoutes() {
    return "macOS up to 10.15: the Kernel → Patch entries patch the system's AppleHDA as it "
           "loads, for the dummy driver; the layout-id is needed with either driver.\n"
           "macOS 11 and later: AppleHDA is in the system kernel collection, where OpenCore's "
           "Kernel → Patch most likely does not apply, so the patches most likely do nothing: "
           "the whole patched AppleHDA.kext is the route, and the layout-id (with no alcid= in "
           "boot-args, which wins over it) is what OpenCore gives it. Misc → Security → "
           "SecureBootModel must be Disabled for a changed system volume; on macOS 26 "
           "csr-active-config is 03080000.";
}

// Fixed text shaped like openCoreRoutes. It is shorter because Clover has no SecureBootModel or
// csr-active-config remark.
std::string cloverRoutes() {
    return "macOS up to 10.15: the KextsToPatch entries patch the system's AppleHDA as it "
           "loads, for the dummy driver; the layout is needed with either driver.\n"
           "macOS 11 and later: Clover's patches of AppleHDA are not known to work; the whole "
           "patched AppleHDA.kext is the route, and the layout is what Clover gives it.";
}

// Each flag adds one paragraph. With neither flag the result is empty, and an empty placement
// given to hdefPatchText adds no comment lines.
std::string dsdtPlacement(bool clover, bool openCore) {
    std::string text;
    if (clover) {
        text += "Clover: put the compiled DSDT.aml in EFI/CLOVER/ACPI/patched.";
    }
    if (openCore) {
        // The separating newline is added only when the Clover paragraph comes before this one, so
        // a single paragraph never starts with a blank line.
        text +=
            std::string(clover ? "\n" : "") +
            "OpenCore: put the compiled DSDT.aml in EFI/OC/ACPI and add an entry to ACPI → Add "
            "in EFI/OC/config.plist, which alone makes OpenCore load it: Comment \"DSDT with the "
            "audio layout-id\" (a string), Enabled true (a boolean), Path \"DSDT.aml\" (a string, "
            "relative to EFI/OC/ACPI). A table whose header says DSDT replaces the firmware's "
            "whole DSDT; OpenCore advises adding an SSDT rather than a whole patched DSDT.";
    }
    return text;
}

}  // namespace qv::output
