/*
 * Turns asset paths into file names and reads JSON from them, reporting problems as text instead
 * of throwing parse errors. ReadAssetJson and AssetFileOpens first pass the path through
 * CheckAssetPath, then join it to the root, so a refused path never reaches the file system.
 * ReadJsonFile takes a full file name and makes no path check of its own.
 */
#include "engine/assets/asset_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

std::string CheckAssetPath(std::string_view path) {
    if (path.empty()) return "empty asset path";
    if (path.front() == '/') return "asset path \"" + std::string(path) + "\" is absolute";
    for (char c : path) {
        // The cast matters where char is signed: bytes of UTF-8 names above 0x7f would be negative
        // there and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "asset path \"" + std::string(path) + "\" has a control character";
        if (c == '\\') return "asset path \"" + std::string(path) + "\" has a backslash";
    }
    size_t start = 0;
    // The bound includes path.size() so that a trailing slash is caught: "a/" leaves start at 2,
    // which yields an empty last segment. For "a/b" start ends at 4 and the loop stops.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        // Whole segments are compared, so a name such as "a..b" passes.
        if (segment == "..") return "asset path \"" + std::string(path) + "\" leaves the assets folder";
        if (segment.empty() || segment == ".")
            return "asset path \"" + std::string(path) + "\" has an empty or \".\" segment";
        start = end + 1;
    }
    return {};
}

std::string AssetFileName(const std::string& root, const std::string& path) {
    // With no root the path is used as it stands, relative to the working directory.
    if (root.empty()) return path;
    return root.back() == '/' ? root + path : root + "/" + path;
}

bool ReadJsonFile(const std::string& fileName, nlohmann::json& out, std::string& error) {
    std::error_code ec;
    auto status = std::filesystem::status(fileName, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = fileName + ": file not found";
        return false;
    }
    // Directories and devices are refused before the size is asked for, as it means something only
    // for regular files.
    if (!std::filesystem::is_regular_file(status)) {
        error = fileName + ": not a regular file";
        return false;
    }
    auto size = std::filesystem::file_size(fileName, ec);
    if (ec) {
        error = fileName + ": cannot read the file size";
        return false;
    }
    // Checked before the file is opened, so an oversized one costs no memory; a file of exactly
    // the limit is accepted.
    if (size > kMaxAssetFileBytes) {
        error = fileName + ": file is larger than " + std::to_string(kMaxAssetFileBytes) + " bytes";
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        error = fileName + ": cannot open the file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        // An empty file also ends up in the handler, because empty text is not valid JSON. The
        // assignment happens after a successful parse, so out keeps its old value on failure.
        out = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        // The library's message carries the line and column; drop its "[json.exception...]" prefix.
        std::string what = e.what();
        auto bracket = what.find("] ");
        error = fileName + ": invalid JSON: " + (bracket == std::string::npos ? what : what.substr(bracket + 2));
        return false;
    }
    return true;
}

bool AssetFileOpens(const std::string& root, const std::string& path) {
    if (!CheckAssetPath(path).empty()) return false;
    const std::string fileName = AssetFileName(root, path);
    std::error_code ec;
    // Opening alone is not enough, since some platforms let a stream open a directory. The size is
    // not looked at, so an oversized file still counts as one that opens.
    if (!std::filesystem::is_regular_file(fileName, ec)) return false;
    std::ifstream in(fileName, std::ios::binary);
    return static_cast<bool>(in);
}

bool ReadAssetJson(const std::string& root, const std::string& path, nlohmann::json& out, std::string& error) {
    if (std::string why = CheckAssetPath(path); !why.empty()) {
        error = why;
        return false;
    }
    return ReadJsonFile(AssetFileName(root, path), out, error);
}

} // namespace engine
