// bench_patch_file MODE INPUT OUTPUT: patches one executable file with the worked example's
// list and writes the result, once, so that a whole process can be timed and its peak memory
// read (bench/compare_patch.sh). MODE is "patchKextAtPath" (the patcher, reading the file
// itself) or "floor" (a plain byte search-and-replace). The output is written plainly, without
// the flush to disk of the program's atomic writes, as perl -pi writes its files.
#include <cstdio>
#include <fstream>
#include <string>

#include "WorkedExample.h"
#include "patch/BinaryPatcher.h"
#include "platform/Files.h"

namespace {

bool writePlainly(const char* path, const qv::plist::Data& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_patch_file patchKextAtPath|floor INPUT OUTPUT\n");
        return 2;
    }
    const std::string mode = argv[1];
    const qv::plist::Array patches = qv::bench::workedExamplePatches();
    std::optional<qv::plist::Data> result;
    if (mode == "patchKextAtPath") {
        qv::dispatch::MainQueue mainQueue;
        qv::Console console(mainQueue);
        result = qv::patch::patchKextAtPath(argv[2], &patches, console);
    } else if (mode == "floor") {
        auto bytes = qv::files::readBytes(argv[2]);
        if (bytes) {
            qv::bench::replaceBytes(*bytes, patches);
            result = std::move(*bytes);
        }
    } else {
        std::fprintf(stderr, "bench_patch_file: unknown mode %s\n", mode.c_str());
        return 2;
    }
    if (!result || !writePlainly(argv[3], *result)) {
        std::fprintf(stderr, "bench_patch_file: %s failed\n", mode.c_str());
        return 1;
    }
    return 0;
}
