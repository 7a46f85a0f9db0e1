/*
 * Builds the property lists of a sample driver bundle as plist values. These are two kext
 * Info.plist dictionaries, a resource for each layout and a platforms resource. A layout number
 * picks a codec from a fixed table by remainder. Every optional key, pin or path chain is chosen
 * by a coin drawn from the caller's std::mt19937. Each builder draws in a fixed order, so the same
 * seed and call order give the same output, and reordering any draw or call changes every later
 * choice. kextInfo supplies the shared bundle keys that driverInfo and hardwareConfigInfo wrap
 * their personalities in.
 */
#include "SampleResources.h"

#include <array>
#include <utility>

namespace qv::sample {

namespace {

// A codec ID paired with the name written beside it in each hardware config entry.
struct SampleCodec {
    std::uint32_t id;
    const char* name;
};

constexpr std::array<SampleCodec, 8> kCodecs{{
    {0x10ec0885, "Realtek ALC885"},
    {0x10ec0889, "Realtek ALC889"},
    {0x10ec0892, "Realtek ALC892"},
    {0x10ec0269, "Realtek ALC269"},
    {0x10ec0662, "Realtek ALC662"},
    {0x11d4198b, "Analog Devices AD1988B"},
    {0x14f15069, "Conexant CX20585"},
    {0x111d7675, "IDT 92HD73C1"},
}};

// Pin complexes and their configuration defaults, as a desktop board wires them.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 7> kPins{{
    {0x14, 0x01014010},
    {0x15, 0x01011012},
    {0x18, 0x01a19030},
    {0x19, 0x02a19040},
    {0x1a, 0x0181304f},
    {0x1b, 0x02214020},
    {0x1e, 0x01456130},
}};

// Maps any layout onto the table by remainder, so layouts wrap around: layout 3 gives the fourth
// entry and layout 9 gives the second (9 % 8 = 1).
const SampleCodec& codecOfLayout(int layout) {
    return kCodecs[static_cast<std::size_t>(layout) % kCodecs.size()];
}

// One draw from the generator, true when the draw is even; each coin costs exactly one draw.
bool coin(std::mt19937& rng) {
    return rng() % 2 == 0;
}

plist::Value number(std::uint32_t value) {
    // Widens through long long so the whole unsigned 32-bit range stays non-negative as a plist
    // integer.
    return plist::Value(static_cast<long long>(value));
}

// Keeps only the names whose flag is true, in the order given; a name passed with a literal true
// is always present.
plist::Array strings(std::initializer_list<std::pair<const char*, bool>> candidates) {
    plist::Array chosen;
    for (const auto& [name, wanted] : candidates) {
        if (wanted) {
            chosen.emplace_back(name);
        }
    }
    return chosen;
}

// The amplifier settings shared by every chain end, binding channels 1 and 2.
plist::Dictionary amp() {
    return {
        {"Channels", plist::Array{plist::Dictionary{{"Bind", 1}, {"Channel", 1}},
                                  plist::Dictionary{{"Bind", 2}, {"Channel", 2}}}},
        {"MuteInputAmp", false},
        {"PublishMute", true},
        {"PublishVolume", true},
        {"VolumeInputAmp", false},
    };
}

plist::Value node(int nodeId) {
    return plist::Dictionary{{"NodeID", nodeId}};
}

// Input converter → mixer → pin complex, the pin with a boost.
plist::Value inputChain(int converter, int mixer, int pin, int boost) {
    plist::Dictionary pinNode{{"Amp", amp()}, {"Boost", boost}, {"NodeID", pin}};
    return plist::Array{node(converter), node(mixer), pinNode};
}

// Pin complex → mixer → output converter, the converter with its amplifier.
plist::Value outputChain(int pin, int mixer, int converter) {
    plist::Dictionary converterNode{{"Amp", amp()}, {"NodeID", converter}};
    return plist::Array{node(pin), node(mixer), converterNode};
}

// The pin configuration verbs that set each chosen pin's configuration default, for the codec
// at address 0: four big-endian verbs per pin, one byte of the default each.
plist::Data configData(std::mt19937& rng) {
    plist::Data verbs;
    for (const auto& [nid, defaults] : kPins) {
        // Pin 0x14 is always written. Each other pin costs one draw and is kept on an even one, so
        // the data holds 16 to 112 bytes.
        if (nid != 0x14 && !coin(rng)) {
            continue;
        }
        for (std::uint32_t part = 0; part < 4; ++part) {
            // Node ID from bit 20, verb 0x71C plus part from bit 8, and byte `part` of the default
            // in the low eight bits. For pin 0x14, part 0: 0x14<<20 | 0x71C<<8 | 0x10 =
            // 0x01471C10.
            const std::uint32_t verb =
                nid << 20 | (0x71Cu + part) << 8 | ((defaults >> (8 * part)) & 0xffu);
            // Most significant byte first, so the example verb is stored as 01 47 1C 10.
            for (int shift = 24; shift >= 0; shift -= 8) {
                verbs.push_back(static_cast<std::uint8_t>(verb >> shift));
            }
        }
    }
    return verbs;
}

}  // namespace

plist::Dictionary kextInfo(const std::string& name, const std::string& identifier,
                           const BundleOptions& options, plist::Dictionary personalities) {
    return {
        {"CFBundleDevelopmentRegion", "English"},
        {"CFBundleIdentifier", identifier},
        {"CFBundleInfoDictionaryVersion", "6.0"},
        {"CFBundleName", name},
        {"CFBundlePackageType", "KEXT"},
        {"CFBundleShortVersionString", options.shortVersion},
        {"CFBundleSignature", "????"},
        {"CFBundleVersion", options.bundleVersion},
        {"IOKitPersonalities", std::move(personalities)},
        {"OSBundleLibraries", plist::Dictionary{{"com.apple.iokit.IOAudioFamily", "1.1fc9"},
                                                {"com.apple.iokit.IOHDAFamily", "1.1"},
                                                {"com.apple.kpi.iokit", "9.0.0"},
                                                {"com.apple.kpi.libkern", "9.0.0"}}},
        {"OSBundleRequired", "Root"},
    };
}

plist::Dictionary driverInfo(const BundleOptions& options) {
    const std::string identifier = "com.apple.driver.AppleHDA";
    plist::Dictionary info =
        kextInfo("AppleHDA", identifier, options,
                 plist::Dictionary{{"AppleHDADriver", plist::Dictionary{
                                                          {"CFBundleIdentifier", identifier},
                                                          {"IOClass", "AppleHDADriver"},
                                                          {"IOMatchCategory", "AppleHDADriver"},
                                                          {"IOProbeScore", 2000},
                                                          {"IOProviderClass", "IOHDACodecFunction"},
                                                      }}});
    // kextInfo sets no executable key, so only this bundle gets CFBundleExecutable; the
    // hardware-config bundle built below has none.
    info.set("CFBundleExecutable", "AppleHDA");
    return info;
}

plist::Dictionary layoutResource(int layout, std::mt19937& rng) {
    // Braced initializers are evaluated left to right, so the five coins are drawn in the order
    // written: LineIn, SPDIFIn, Speaker, LineOut, SPDIFOut. Mic and Headphone are always listed.
    plist::Dictionary pathMapRef{
        {"CodecID", plist::Array{number(codecOfLayout(layout).id)}},
        {"Inputs", strings({{"Mic", true}, {"LineIn", coin(rng)}, {"SPDIFIn", coin(rng)}})},
        {"Outputs", strings({{"Speaker", coin(rng)},
                             {"Headphone", true},
                             {"LineOut", coin(rng)},
                             {"SPDIFOut", coin(rng)}})},
        {"PathMapID", layout},
    };
    if (coin(rng)) {
        // Costs a second draw after the coin, whose low byte fills the value's low byte: a draw
        // ending in 0x2a gives 0x5001002A.
        pathMapRef.set("MuteGPIO", number(0x50010000u | (rng() & 0xffu)));
    }
    if (coin(rng)) {
        // Both delays are set together or not at all.
        pathMapRef.set("AmpPreDelay", 100);
        pathMapRef.set("AmpPostDelay", 1000);
    }
    return {{"LayoutID", layout}, {"PathMapRef", plist::Array{std::move(pathMapRef)}}};
}

plist::Dictionary platformsResource(const std::vector<int>& layouts, std::mt19937& rng) {
    plist::Array pathMaps;
    for (int layout : layouts) {
        // Each layout gets one input and one output chain, plus a second of each on its own coin.
        // Each chain is wrapped in an array of its own.
        plist::Array inputs{plist::Array{inputChain(9, 34, 18, 3)}};
        if (coin(rng)) {
            inputs.push_back(plist::Array{inputChain(8, 35, 26, 2)});
        }
        plist::Array outputs{plist::Array{outputChain(20, 12, 2)}};
        if (coin(rng)) {
            outputs.push_back(plist::Array{outputChain(27, 13, 3)});
        }
        pathMaps.push_back(plist::Dictionary{
            {"PathMap", plist::Array{std::move(inputs), std::move(outputs)}},
            {"PathMapID", layout},
        });
    }
    return {
        {"CommonPeripheralDSP",
         plist::Array{plist::Dictionary{{"DeviceID", 0}, {"DeviceType", "Headphone"}},
                      plist::Dictionary{{"DeviceID", 0}, {"DeviceType", "Microphone"}}}},
        {"PathMaps", std::move(pathMaps)},
    };
}

plist::Dictionary hardwareConfigInfo(const BundleOptions& options, const std::vector<int>& layouts,
                                     std::mt19937& rng) {
    plist::Array configs;
    // Per layout, draws come in this order: one coin for each of the six optional pins in
    // configData, then the wake coin.
    for (int layout : layouts) {
        const SampleCodec& codec = codecOfLayout(layout);
        plist::Dictionary config{
            {"AFGLowPowerState", plist::Data{0x03, 0x00, 0x00, 0x00}},
            {"Codec", codec.name},
            {"CodecID", number(codec.id)},
            {"ConfigData", configData(rng)},
            {"FuncGroup", 1},
            {"LayoutID", layout},
        };
        if (coin(rng)) {
            // The wake verbs and the reinit flag are always added together.
            config.set("WakeConfigData", plist::Data{0x01, 0x47, 0x0c, 0x02});
            config.set("WakeVerbReinit", true);
        }
        configs.push_back(std::move(config));
    }
    const std::string identifier = "com.apple.driver.AppleHDAHardwareConfigDriver";
    // The per-layout entries sit under HDAConfigDefault in this bundle's single personality.
    return kextInfo(
        "AppleHDAHardwareConfigDriver", identifier, options,
        plist::Dictionary{{"HDA Hardware Config Resource",
                           plist::Dictionary{
                               {"CFBundleIdentifier", identifier},
                               {"HDAConfigDefault", std::move(configs)},
                               {"IOClass", "AppleHDAHardwareConfigDriver"},
                               {"IOMatchCategory", "AppleHDAHardwareConfigDriver"},
                               {"IOProviderClass", "AppleHDAHardwareConfigDriverLoader"},
                           }}});
}

}  // namespace qv::sample
