#include <gtest/gtest.h>

#include "codec/CodecName.h"

// The codec's real name and model, as a new AppleALC folder takes them: from the codec name
// table, else from the dump unless the dump has only the kernel's "Generic" stand-in.
namespace qv::codec {
namespace {

TEST(CodecName, RealNameAndModelComeFromTheTableThenTheDumpNeverGeneric) {
    const struct {
        std::uint32_t id;
        std::uint32_t revision;
        const char* dumpName;
        const char* realName;
        const char* model;
    } cases[] = {
        {0x10ec0892, 0x100302, "Realtek ALC892", "Realtek ALC892", "ALC892"},
        {0x10ec0888, 0x100101, "Realtek ALC888", "Realtek ALC1200", "ALC1200"},
        {0x11060397, 0, "VIA VT1708S", "VIA VT1708S", "VT1708S"},
        {0x83847882, 0, "", "Sigmatel STAC9220_A1", "STAC9220_A1"},
        {0x14f15045, 0, "Generic 14f1 ID 5045", "Conexant CX20549 (Venice)", "CX20549"},
        {0x14f1510f, 0, "Conexant CX20751/2", "Conexant CX20751/2", "CX20751-2"},
        {0x10134206, 0, "Cirrus Logic CS4206", "Cirrus Logic CS4206", "CS4206"},
        {0x10ec0897, 0, "Realtek ALC897", "Realtek ALC897", "ALC897"},
        {0x14f12bfa, 0, "Generic 14f1 ID 2bfa", "Conexant 0x14f12bfa", "0x14f12bfa"},
        {0x13f60111, 0, "", "CMedia 0x13f60111", "0x13f60111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.realName);
        Codec codec;
        codec.vendorId = c.id;
        codec.revisionId = c.revision;
        codec.name = c.dumpName;
        EXPECT_EQ(codecRealName(codec), c.realName);
        EXPECT_EQ(codecModel(codec), c.model);
    }
}

}  // namespace
}  // namespace qv::codec
