// The reference location files of tests/fixtures/location-files (written by a real .NET formatter, each with its
// sidecar line) and small byte builders for hand-made files.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

struct ReferenceFile {
    const char* set; // the folder, named after the library the file's classes belong to
    const char* name;
};

inline const std::vector<ReferenceFile>& ReferenceFiles() {
    static const std::vector<ReferenceFile> files = {
        {"ZentrikGame", "data-null"},
        {"ZentrikGame", "list5-cap8"},
        {"ZentrikGame", "overwrite-long-then-short"},
        {"Assembly-CSharp", "list0-empty"},
        {"Assembly-CSharp", "list5-cap8"},
        {"Assembly-CSharp", "id-cyrillic"},
    };
    return files;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::string ReferencePath(const ReferenceFile& file, const char* extension) {
    return std::string(ZENTRIK_FIXTURES_DIR) + "/location-files/" + file.set + "/" + file.name + extension;
}

inline std::string LibraryOf(const ReferenceFile& file) {
    return std::string(file.set) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

// Little-endian and length-prefixed pieces of a hand-built file.
struct Bytes {
    std::string data;
    Bytes& U8(std::uint8_t v) {
        data.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& Str(std::string_view s) {
        size_t n = s.size();
        do {
            U8(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n != 0);
        data.append(s);
        return *this;
    }
    Bytes& Raw(std::string_view s) {
        data.append(s);
        return *this;
    }
    Bytes& Header(std::int32_t rootId = 1) { return U8(0).I32(rootId).I32(-1).I32(1).I32(0); }
};

} // namespace platform::testing
