// The pixel size of a picture under the assets root, read from its PNG header without decoding it.
//
// The interface pictures are PNG files; their size is known from the first 24 bytes (signature, IHDR). Reads never
// throw and touch no engine state: any thread.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The size of root/path; nullopt with error "<file>: <reason>" for a refused path, a file that cannot be read, or
// one that is not a PNG with a positive size.
std::optional<PixelSize> ReadImageSize(const std::string& root, const std::string& path, std::string& error);

} // namespace engine
