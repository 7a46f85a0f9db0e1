#include "entries/LayoutConventions.h"

#include <algorithm>
#include <iterator>

#include "codec/PinRoles.h"

namespace qv::entries {

namespace {

using R = LayoutRole;

constexpr std::uint32_t kNoConnection = 0x411111F0;

const std::vector<LayoutRole> kLaptop3 = {R::Speaker, R::Headphone, R::InternalMic, R::HeadsetMic};
const std::vector<LayoutRole> kDesktop5 = {R::FrontOut, R::FrontHeadphone, R::RearMic,
                                           R::RearLineIn, R::FrontMic};
const std::vector<LayoutRole> kDesktop7 = {R::FrontOut,   R::CenterLfeOut,   R::RearOut,
                                           R::SideOut,    R::FrontHeadphone, R::RearMic,
                                           R::RearLineIn, R::FrontMic};

}  // namespace

std::vector<LayoutConvention> sectionConventions(patch::CatalogueSection section) {
    if (section == patch::CatalogueSection::Laptops) {
        return {{3, 0, kLaptop3}};
    }
    return {{5, 0, kDesktop5}, {7, 0, kDesktop7}, {9, 2, kDesktop7}};
}

std::vector<LayoutRole> sectionRoles(patch::CatalogueSection section) {
    if (section == patch::CatalogueSection::Laptops) {
        return kLaptop3;
    }
    return {R::FrontOut, R::FrontHeadphone, R::RearMic, R::RearLineIn,
            R::FrontMic, R::CenterLfeOut,   R::RearOut, R::SideOut};
}

std::vector<const codec::Codec*> sectionBoards(const std::vector<const codec::Codec*>& boards,
                                               patch::CatalogueSection section) {
    // A laptop has a built-in speaker and mic and no line-out jack at the rear (some desktops
    // have a speaker in the case, or a mic in the front of a small case).
    auto isLaptop = [](const codec::Codec* board) {
        bool speaker = false;
        bool mic = false;
        bool rearLineOut = false;
        for (const codec::Node& node : board->nodes) {
            const codec::PinConfig* config = codec::pinConfigInUse(node);
            if (!config || !codec::isWiredAnalogPin(node)) {
                continue;
            }
            const bool builtIn = codec::isBuiltInPin(node);
            const bool lineOut = config->device == codec::DefaultDevice::Speaker ||
                                 config->device == codec::DefaultDevice::LineOut;
            speaker = speaker || (lineOut && builtIn);
            mic = mic || (config->device == codec::DefaultDevice::MicIn && builtIn);
            rearLineOut = rearLineOut || (lineOut && !builtIn && config->grossLocation == 0 &&
                                          config->geometricLocation == 1);
        }
        return speaker && mic && !rearLineOut;
    };
    const bool laptops = section == patch::CatalogueSection::Laptops;
    std::vector<const codec::Codec*> speaking;
    std::ranges::copy_if(boards, std::back_inserter(speaking),
                         [&](const codec::Codec* board) { return isLaptop(board) == laptops; });
    return speaking.empty() ? boards : speaking;
}

std::uint32_t roleDefault(LayoutRole role, const codec::Node& pin) {
    switch (role) {
        // Jack, rear, line out, 1/8", by colour; association 1, the channels by sequence.
        case R::FrontOut:
            return 0x01014010;  // green, sequence 0
        case R::CenterLfeOut:
            return 0x01016011;  // orange, sequence 1
        case R::RearOut:
            return 0x01011012;  // black, sequence 2
        case R::SideOut:
            return 0x01012014;  // grey, sequence 4
        case R::FrontHeadphone:
            return 0x02214020;  // jack, front, headphone, green, association 2
        case R::RearMic:
            return 0x01A19030;  // jack, rear, mic, pink, association 3
        case R::RearLineIn:
            return 0x0181303F;  // jack, rear, line in, blue, association 3, last
        case R::FrontMic:
            return 0x02A19040;  // jack, front, mic, pink, association 4
        case R::Speaker:
            return 0x90170110;  // built in, speaker, other analog, no detection, association 1
        case R::Headphone:
            return 0x03211020;  // jack, left, headphone, black, association 2
        case R::InternalMic:
            // Built in, mic, other digital on a digital widget, else other analog; no
            // detection, association 3.
            return pin.isDigital() ? 0x90A60130 : 0x90A70130;
        case R::HeadsetMic:
            return 0x03A11040;  // jack, left, mic, black, association 4
    }
    return kNoConnection;
}

codec::Codec layoutCodec(const codec::Codec& silicon,
                         const std::map<LayoutRole, codec::NodeId>& pins,
                         const LayoutConvention& convention) {
    codec::Codec board = silicon;
    board.address = convention.address;
    for (codec::Node& node : board.nodes) {
        if (node.kind != codec::NodeKind::PinComplex) {
            continue;
        }
        std::uint32_t raw = kNoConnection;
        for (LayoutRole role : convention.roles) {
            const auto pin = pins.find(role);
            if (pin != pins.end() && pin->second == node.nid) {
                raw = roleDefault(role, node);
            }
        }
        node.pinDefault = codec::decodePinConfig(raw);
    }
    return board;
}

}  // namespace qv::entries
