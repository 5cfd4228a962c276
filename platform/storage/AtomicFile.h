#pragma once
// Whole-file writes that either fully replace the file or leave it as it was, even when the
// process is killed or the machine loses power part way through.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/Files.h"

namespace virel::storage {

// Writes to a temporary file in the same folder, flushes it to disk, renames it over path and
// flushes the folder. Creates missing parent folders. False (and the old file untouched) on any
// failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// As above with the file created under this mode (before the umask), for example 0600 for secrets;
// the mode holds from the first byte written.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, unsigned mode);
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Writes all of data to an open descriptor, going on after short and interrupted writes.
bool WriteAllToFd(int fd, const char* data, std::size_t size);

// Test hook: the next write stops just before its rename, as a kill there would (the temporary
// file is removed and the write reports failure). Tests run as root, where a read-only folder does
// not make a write fail.
void FailNextWriteBeforeRename();

// The read side lives in the engine, which built-in assets use too.
using engine::ReadFile;

}  // namespace virel::storage
