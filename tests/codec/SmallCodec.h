/*
 * Supplies a fixed codec in the text form of a Linux codec dump and a helper that parses it,
 * giving tests a small, known node graph. The text covers outputs through mixers, an input through
 * a selector, built-in and jack pins, an unwired pin and a digital output. Tests can edit the text
 * with string replacement and parse it again to get variants of the same codec.
 */
#pragma once

#include <string_view>

#include "codec/CodecReader.h"

namespace qv::codec::test {

// A small laptop codec at address 0: two DACs behind mixers 0x0c and 0x0d, one ADC behind
// selector 0x23, a speaker with EAPD, a headphone jack, a mic jack, one unwired pin and an
// S/PDIF output.
inline constexpr std::string_view kSmallCodecText = R"(Codec: Realtek ALC269
Address: 0
AFG Function Id: 0x1 (unsol 1)
Vendor Id: 0x10ec0269
Subsystem Id: 0x10431234
Revision Id: 0x100004
No Modem Function Group found
Node 0x02 [Audio Output] wcaps 0x41d: Stereo Amp-Out
  Amp-Out caps: ofs=0x40, nsteps=0x40, stepsize=0x03, mute=0
Node 0x03 [Audio Output] wcaps 0x41d: Stereo Amp-Out
  Amp-Out caps: ofs=0x40, nsteps=0x40, stepsize=0x03, mute=0
Node 0x06 [Audio Output] wcaps 0x611: Stereo Digital
Node 0x08 [Audio Input] wcaps 0x10051b: Stereo Amp-In
  Amp-In caps: ofs=0x0b, nsteps=0x1f, stepsize=0x05, mute=1
  Connection: 1
     0x23
Node 0x0c [Audio Mixer] wcaps 0x20010b: Stereo Amp-In
  Amp-In caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Connection: 2
     0x02 0x0b
Node 0x0d [Audio Mixer] wcaps 0x20010b: Stereo Amp-In
  Amp-In caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Connection: 2
     0x03 0x0b
Node 0x0b [Audio Mixer] wcaps 0x20010b: Stereo Amp-In
  Amp-In caps: ofs=0x17, nsteps=0x1f, stepsize=0x05, mute=1
  Connection: 2
     0x18 0x0c
Node 0x14 [Pin Complex] wcaps 0x40058d: Stereo Amp-Out
  Amp-Out caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Pincap 0x00010014: OUT EAPD Detect
  EAPD 0x2: EAPD
  Pin Default 0x90170110: [Fixed] Speaker at Int N/A
    Conn = Analog, Color = Unknown
    DefAssociation = 0x1, Sequence = 0x0
  Connection: 2
     0x0c* 0x0d
Node 0x15 [Pin Complex] wcaps 0x40058d: Stereo Amp-Out
  Amp-Out caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Pincap 0x0000001c: OUT HP Detect
  Pin Default 0x0221401f: [Jack] HP Out at Ext Front
    Conn = 1/8, Color = Green
    DefAssociation = 0x1, Sequence = 0xf
  Connection: 2
     0x0c 0x0d*
Node 0x18 [Pin Complex] wcaps 0x40008b: Stereo Amp-In
  Amp-In caps: ofs=0x00, nsteps=0x03, stepsize=0x27, mute=0
  Pincap 0x00003724: IN Detect
  Pin Default 0x02a11030: [Jack] Mic at Ext Front
    Conn = 1/8, Color = Black
    DefAssociation = 0x3, Sequence = 0x0
Node 0x19 [Pin Complex] wcaps 0x40008b: Stereo Amp-In
  Pincap 0x00003724: IN Detect
  Pin Default 0x411111f0: [N/A] Speaker at Ext Rear
    Conn = 1/8, Color = Black
    DefAssociation = 0xf, Sequence = 0x0
Node 0x1e [Pin Complex] wcaps 0x400781: Stereo Digital
  Pincap 0x00000014: OUT Detect
  Pin Default 0x01441140: [Jack] SPDIF Out at Ext Rear
    Conn = RCA, Color = Black
    DefAssociation = 0x4, Sequence = 0x0
  Connection: 1
     0x06
Node 0x23 [Audio Selector] wcaps 0x300101: Stereo
  Connection: 2
     0x18* 0x0b
)";

// Parses the dump and returns its first codec by value, so each caller gets its own copy to
// change. The text holds one codec header, so the list has one entry.
inline Codec smallCodec() {
    return readCodecs(kSmallCodecText)->front();
}

}  // namespace qv::codec::test
