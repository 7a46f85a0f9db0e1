#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codec/ResourceBuilder.h"
#include "codec/SmallCodec.h"
#include "entries/DesktopBoards.h"
#include "samplebundle/SampleAlcTree.h"

// A small tree shaped as AppleALC's, made from resources the project builds:
// - ALC887 (board A of the desktop fixtures), a shared PlatformsT.xml:
//   1 board A's own, packed; 2 board B's; 3 a laptop codec's (fits nothing here);
//   4 board A's without a PinConfigs entry; 12 board A's with its verbs for address 2;
//   13 a PathMapID the platform file lacks; 14 its PinConfigs entry under codec 0x10ec0888;
//   15 listed twice; 16 a LayoutID of 7 in the file.
// - ALC887-VD: ALC887 for revision 0x100302 alone, layout 21.
// - ALC269 (the small laptop codec), a platform file per layout: 1 and 2, plain.
namespace qv::applealc::test {

inline codec::Codec boardA() {
    return entries::test::board(entries::test::kBoardA);
}

inline codec::CodecResources builtFor(codec::Codec board, std::int64_t id, unsigned address = 0) {
    board.address = address;
    return codec::buildResources(board, id);
}

inline std::vector<sample::AlcCodec> treeCodecs() {
    const codec::Codec a = boardA();
    const codec::Codec b = entries::test::board(entries::test::boardB());
    const codec::Codec laptop = codec::test::smallCodec();
    sample::AlcCodec alc887{"ALC887", "Realtek", 0x0887, {}, {}, true};
    const auto layout = [](std::int64_t id, codec::CodecResources resources, bool packed = false,
                           bool pinConfig = true) {
        return sample::AlcLayout{id,   std::move(resources), packed, pinConfig, std::nullopt, {},
                                 false};
    };
    alc887.layouts = {
        layout(1, builtFor(a, 1), true), layout(2, builtFor(b, 2)),
        layout(3, builtFor(laptop, 3)),  layout(4, builtFor(a, 4), false, false),
        layout(12, builtFor(a, 12, 2)),  layout(13, builtFor(a, 13)),
        layout(14, builtFor(a, 14)),     layout(15, builtFor(a, 15)),
        layout(15, builtFor(a, 15)),     layout(16, builtFor(a, 16)),
    };
    alc887.layouts[5].resources.layout.references[0].pathMapId = 99;
    alc887.layouts[6].pinConfigCodec = 0x10ec0888;
    alc887.layouts[9].resources.layout.layoutId = 7;
    sample::AlcCodec vd{"ALC887-VD", "Realtek", 0x0887, {0x100302}, {layout(21, builtFor(a, 21))},
                        false};
    sample::AlcCodec alc269{"ALC269",
                            "Realtek",
                            0x0269,
                            {},
                            {layout(1, builtFor(laptop, 1)), layout(2, builtFor(laptop, 2))},
                            false};
    return {alc887, vd, alc269};
}

inline void writeTree(const std::filesystem::path& resources) {
    ASSERT_TRUE(sample::writeAlcTree(resources, treeCodecs()).ok());
}

}  // namespace qv::applealc::test
