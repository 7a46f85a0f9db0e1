#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Codec dumps made for the tests: tests/fixtures/codec/handmade.txt, an analog codec at
// address 0 (two line outputs, a mic, an S/PDIF output, an unwired pin, two mixers feeding each
// other), and a small HDMI codec.
namespace qv::test {

inline std::filesystem::path codecFixture(const char* name) {
    return std::filesystem::path(QV_FIXTURES_DIR) / "codec" / name;
}

inline std::string handmadeCodecText() {
    std::ifstream in(codecFixture("handmade.txt"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string hdmiCodecText(unsigned address) {
    return "Codec: Quorvane Bench HDMI\n"
           "Address: " +
           std::to_string(address) +
           "\n"
           "AFG Function Id: 0x1 (unsol 0)\n"
           "Vendor Id: 0x80862805\n"
           "Subsystem Id: 0x80860101\n"
           "Revision Id: 0x100000\n"
           "Node 0x02 [Audio Output] wcaps 0x6611: 8-Channels Digital\n"
           "  Converter: stream=0, channel=0\n"
           "Node 0x05 [Pin Complex] wcaps 0x40778d: 8-Channels Digital Amp-Out CP\n"
           "  Amp-Out caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1\n"
           "  Pincap 0x0b000094: OUT Detect HBR HDMI DP\n"
           "  Pin Default 0x18560010: [Jack] Digital Out at Int HDMI\n"
           "    Conn = Digital, Color = Unknown\n"
           "    DefAssociation = 0x1, Sequence = 0x0\n"
           "  Devices: 2\n"
           "     Dev 00: PD = 0, ELDV = 0, IA = 0, Connections [ 0x02* ]\n"
           "    *Dev 01: PD = 0, ELDV = 0, IA = 0, Connections [ 0x02* ]\n"
           "  Connection: 1\n"
           "     0x02*\n";
}

}  // namespace qv::test
