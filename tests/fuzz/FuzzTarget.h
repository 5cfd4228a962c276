#pragma once
// What every fuzz target shares: the entry point libFuzzer calls, a check that stops the run on a
// broken invariant (so both libFuzzer and the corpus replay report it), and a quiet log.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <span>
#include <string_view>

#include <unistd.h>

#include "platform/engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace virel::fuzz {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz invariant broken: %s\n", file, line, condition);
    std::abort();
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }

// Parsers log every refusal; millions of lines would only slow the run.
inline void Quiet() {
    static const bool done = [] {
        engine::Debug::Console().SetEnabled(false);
        return true;
    }();
    (void)done;
}

// A folder of this process for the parsers that read files, removed at exit. The path is never
// destroyed, so it is still there when the removal runs.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path* folder = [] {
        auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("virel-fuzz-" + std::to_string(getpid())));
        std::filesystem::create_directories(*path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return path;
    }();
    return *folder;
}

inline void WriteBytes(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace virel::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::virel::fuzz::Fail(#condition, __FILE__, __LINE__))
