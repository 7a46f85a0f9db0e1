#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "hardware/HardwareFixtures.h"

// A desktop board with two Realtek ALC1220 codecs on its HD Audio controller, the rear jacks on
// the codec at address 0 and the front jacks on the one at address 1, and a graphics card whose
// HDMI codec is on a card of its own: the kernel's sysfs entries and its codec files.
namespace qv::test {

// An ALC1220 with one output converter and the given two pins, as the kernel prints it.
inline std::string alc1220Text(unsigned address, const char* outPin, const char* micPin) {
    return "Codec: Realtek ALC1220\nAddress: " + std::to_string(address) +
           "\nAFG Function Id: 0x1 (unsol 1)\nVendor Id: 0x10ec1220\nSubsystem Id: 0x14627b45\n"
           "Revision Id: 0x100003\nNo Modem Function Group found\n"
           "Node 0x02 [Audio Output] wcaps 0x41d: Stereo Amp-Out\n"
           "  Amp-Out caps: ofs=0x40, nsteps=0x40, stepsize=0x03, mute=0\n"
           "Node 0x08 [Audio Input] wcaps 0x10051b: Stereo Amp-In\n"
           "  Amp-In caps: ofs=0x0b, nsteps=0x1f, stepsize=0x05, mute=1\n"
           "  Connection: 1\n     0x18\n" +
           std::string(outPin) + micPin +
           "Node 0x1e [Pin Complex] wcaps 0x400781: Stereo Digital\n"
           "  Pincap 0x00000014: OUT Detect\n"
           "  Pin Default 0x411111f0: [N/A] Speaker at Ext Rear\n";
}

inline const char* const kRearOut =
    "Node 0x14 [Pin Complex] wcaps 0x40058d: Stereo Amp-Out\n"
    "  Pincap 0x0001003e: IN OUT HP EAPD Detect\n"
    "  Pin Default 0x01014010: [Jack] Line Out at Ext Rear\n"
    "  Connection: 1\n     0x02\n";
inline const char* const kRearMic =
    "Node 0x18 [Pin Complex] wcaps 0x40058b: Stereo Amp-In Amp-Out\n"
    "  Pincap 0x0000373e: IN OUT HP Detect\n"
    "  Pin Default 0x01a19030: [Jack] Mic at Ext Rear\n";
inline const char* const kFrontOut =
    "Node 0x14 [Pin Complex] wcaps 0x40058d: Stereo Amp-Out\n"
    "  Pincap 0x0001003e: IN OUT HP EAPD Detect\n"
    "  Pin Default 0x02214020: [Jack] HP Out at Ext Front\n"
    "  Connection: 1\n     0x02\n";
inline const char* const kFrontMic =
    "Node 0x18 [Pin Complex] wcaps 0x40058b: Stereo Amp-In Amp-Out\n"
    "  Pincap 0x0000373e: IN OUT HP Detect\n"
    "  Pin Default 0x02a19040: [Jack] Mic at Ext Front\n";

inline const char* const kNvidiaHdmi =
    "Codec: Nvidia GPU 83 HDMI/DP\nAddress: 0\nAFG Function Id: 0x1 (unsol 0)\n"
    "Vendor Id: 0x10de0083\nSubsystem Id: 0x10de0000\nRevision Id: 0x100100\n"
    "No Modem Function Group found\n"
    "Node 0x04 [Pin Complex] wcaps 0x407381: 8-Channels Digital CP\n"
    "  Pincap 0x09000094: OUT Detect HBR HDMI DP\n"
    "  Pin Default 0x185600f0: [Jack] Digital Out at Int HDMI\n"
    "  Connection: 1\n     0x05\n"
    "Node 0x05 [Audio Output] wcaps 0x62b1: 8-Channels Digital\n";

// Writes the board's sysfs under `sysfs` and its codec files under `proc`/asound.
inline void writeTwoCodecBoard(const std::filesystem::path& sysfs,
                               const std::filesystem::path& proc) {
    FakeSysfs machine(sysfs);
    machine.addController("1f.3", 0, 0x8086a170, "snd_hda_intel");
    machine.addCodec(0, 0, 0x10ec1220, 1, 0);
    machine.addCodec(0, 1, 0x10ec1220, 1, 0);
    machine.addController("01.1", 1, 0x10de10f9, "snd_hda_intel");
    machine.addCodec(1, 0, 0x10de0083, 1, 0);
    std::filesystem::create_directories(proc / "asound/card0");
    std::filesystem::create_directories(proc / "asound/card1");
    std::ofstream(proc / "asound/card0/codec#0") << alc1220Text(0, kRearOut, kRearMic);
    std::ofstream(proc / "asound/card0/codec#1") << alc1220Text(1, kFrontOut, kFrontMic);
    std::ofstream(proc / "asound/card1/codec#0") << kNvidiaHdmi;
}

}  // namespace qv::test
