/*
 * Finds a picture's width and height by decoding the fixed start of a PNG file. The path is
 * checked before the disk is touched, then the header is read and verified before its numbers
 * count. Each failure fills error and returns nullopt.
 */
#include "engine/assets/image_size.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

#include "engine/assets/asset_file.h"

namespace engine {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, the IHDR chunk's length and type, then width and height.
constexpr std::size_t kHeaderBytes = 24;

// Widening each byte before the shift keeps a top byte of 0x80 or more out of the sign bit of int.
// Bytes 00 00 01 40 give 256 + 64 = 320.
std::uint32_t BigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

} // namespace

std::optional<PixelSize> ReadImageSize(const std::string& root, const std::string& path, std::string& error) {
    if (std::string refused = CheckAssetPath(path); !refused.empty()) {
        error = path + ": " + refused;
        return std::nullopt;
    }
    const std::string file = AssetFileName(root, path);
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, kHeaderBytes> header{};
    // A file shorter than the header fails here just like one that does not open.
    if (!in || !in.read(reinterpret_cast<char*>(header.data()), header.size())) {
        error = file + ": cannot read a picture header";
        return std::nullopt;
    }
    // PNG puts IHDR first with 13 bytes of data, so width starts at 8 + 4 + 4 = 16 and height at
    // 20.
    const bool png = std::equal(kPngSignature.begin(), kPngSignature.end(), header.begin()) &&
                     BigEndian(&header[8]) == 13 && header[12] == 'I' && header[13] == 'H' && header[14] == 'D' &&
                     header[15] == 'R';
    const std::uint32_t width = BigEndian(&header[16]);
    const std::uint32_t height = BigEndian(&header[20]);
    // PNG sizes are at most 2^31 - 1 and never 0.
    if (!png || width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
        error = file + ": not a PNG picture";
        return std::nullopt;
    }
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

} // namespace engine
