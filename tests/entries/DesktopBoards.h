#pragma once

#include <string>
#include <string_view>

#include "codec/CodecReader.h"

namespace qv::entries::test {

// A small desktop codec as one board's firmware describes it: two DACs behind mixers, an ADC
// behind a mixer of the three input jacks, the rear green and black line outs, the rear mic
// and line in, the front headphone and mic.
inline constexpr std::string_view kBoardA = R"(Codec: Realtek ALC887
Address: 0
Vendor Id: 0x10ec0887
Node 0x02 [Audio Output] wcaps 0x41d: Stereo Amp-Out
  Amp-Out caps: ofs=0x40, nsteps=0x40, stepsize=0x03, mute=0
Node 0x03 [Audio Output] wcaps 0x41d: Stereo Amp-Out
  Amp-Out caps: ofs=0x40, nsteps=0x40, stepsize=0x03, mute=0
Node 0x08 [Audio Input] wcaps 0x10051b: Stereo Amp-In
  Amp-In caps: ofs=0x0b, nsteps=0x1f, stepsize=0x05, mute=1
  Connection: 1
     0x23
Node 0x0c [Audio Mixer] wcaps 0x20010b: Stereo Amp-In
  Amp-In caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Connection: 1
     0x02
Node 0x0d [Audio Mixer] wcaps 0x20010b: Stereo Amp-In
  Amp-In caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Connection: 1
     0x03
Node 0x14 [Pin Complex] wcaps 0x40058d: Stereo Amp-Out
  Amp-Out caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Pincap 0x0001003e: IN OUT HP EAPD Detect
  EAPD 0x2: EAPD
  Pin Default 0x01014010: [Jack] Line Out at Ext Rear
  Connection: 2
     0x0c* 0x0d
Node 0x15 [Pin Complex] wcaps 0x40058d: Stereo Amp-Out
  Amp-Out caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Pincap 0x0000003e: IN OUT HP Detect
  Pin Default 0x01011012: [Jack] Line Out at Ext Rear
  Connection: 2
     0x0c 0x0d*
Node 0x18 [Pin Complex] wcaps 0x40048b: Stereo Amp-In
  Amp-In caps: ofs=0x00, nsteps=0x03, stepsize=0x27, mute=0
  Pincap 0x00003724: IN Detect
  Pin Default 0x01a19030: [Jack] Mic at Ext Rear
Node 0x19 [Pin Complex] wcaps 0x40048b: Stereo Amp-In
  Amp-In caps: ofs=0x00, nsteps=0x03, stepsize=0x27, mute=0
  Pincap 0x00003724: IN Detect
  Pin Default 0x02a19040: [Jack] Mic at Ext Front
Node 0x1a [Pin Complex] wcaps 0x40048b: Stereo Amp-In
  Amp-In caps: ofs=0x00, nsteps=0x03, stepsize=0x27, mute=0
  Pincap 0x00003724: IN Detect
  Pin Default 0x0181303f: [Jack] Line In at Ext Rear
Node 0x1b [Pin Complex] wcaps 0x40058d: Stereo Amp-Out
  Amp-Out caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Pincap 0x0000003e: IN OUT HP Detect
  Pin Default 0x02214020: [Jack] HP Out at Ext Front
  Connection: 2
     0x0c 0x0d
Node 0x23 [Audio Mixer] wcaps 0x20010b: Stereo Amp-In
  Amp-In caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Connection: 3
     0x18 0x19 0x1a
)";

// Board A's text with one line replaced (the line must be there).
inline std::string replaced(std::string text, std::string_view line, std::string_view with) {
    text.replace(text.find(line), line.size(), with);
    return text;
}

// Another revision of the same codec ID: no 0x15, the headphone pin on the first mixer only,
// fewer mic boost steps on 0x18, and a vendor widget of its own.
inline std::string boardB() {
    std::string text(kBoardA);
    const std::size_t pin15 = text.find("Node 0x15");
    text.erase(pin15, text.find("Node 0x18") - pin15);
    text = replaced(text, "  Connection: 2\n     0x0c 0x0d\n", "  Connection: 1\n     0x0c\n");
    text = replaced(text, "ofs=0x00, nsteps=0x03, stepsize=0x27",
                    "ofs=0x00, nsteps=0x02, stepsize=0x27");
    return text + "Node 0x24 [Vendor Defined Widget] wcaps 0xf00000: Mono\n";
}

inline codec::Codec board(std::string_view text) {
    return codec::readCodecs(text)->front();
}

}  // namespace qv::entries::test
