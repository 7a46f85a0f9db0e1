#pragma once

#include <cstdio>
#include <cstdlib>

// What must hold for every input a fuzz target is given, beyond not crashing: when it does not,
// the target stops the process, and the fuzzer keeps the input as a finding.
namespace qv::fuzz {

inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace qv::fuzz
