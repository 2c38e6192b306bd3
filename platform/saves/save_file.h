// Whole-file reads and writes for save files.
//
// WriteFileAtomically writes a temporary file beside the target, syncs it, renames it over the target and syncs
// the folder: a crash or kill at any moment leaves either the old file or the new one, never a mix. The
// temporary is "<path>.tmp"; one left by a killed writer is overwritten by the next write.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True when `bytes` replaced the file at `path`; otherwise `error` says what failed and the old file is untouched.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);

// The file's bytes; nothing, with the reason in `error`, when it cannot be read or holds more than `maxBytes`.
std::optional<std::string> ReadFileCapped(const std::string& path, size_t maxBytes, std::string* error);

} // namespace platform
