// Files under the assets root: checked relative paths, references to other assets, and JSON reads.
//
// Every asset is named by a path relative to the assets root ("templates/panel_win.json"). A path that is
// empty, absolute, or has a ".." (or ".") segment, a backslash or a control character is refused, so content
// can never reach outside the root. Reads never throw: they fill an error that names the file. These
// functions touch no engine state and may run on any thread. Never join a user path to the root by hand:
// go through ResolveAssetPath.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// A reference to another asset file, as a field holds it; empty when not set.
struct AssetRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const AssetRef&) const = default;
};

// A reference to a template file (a prefab), as a field holds it; empty when not set.
struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// Largest asset file read, in bytes; larger files are refused rather than read.
inline constexpr std::size_t kMaxAssetFileBytes = 32u * 1024u * 1024u;

// Empty when path is a clean relative path inside the assets root; otherwise why it is refused.
std::string CheckAssetPath(std::string_view path);

// The file name of an asset, for messages and opening: root joined with the checked path.
std::string AssetFileName(const std::string& root, const std::string& path);

// Reads and parses root/path. On failure returns false and sets error to "<file>: <reason>".
bool ReadAssetJson(const std::string& root, const std::string& path, nlohmann::json& out, std::string& error);

// True when root/path is a checked path to a regular file that can be opened for reading now.
bool AssetFileOpens(const std::string& root, const std::string& path);

// Reads and parses a file given by its full name (build lists, tests). Errors name the file.
bool ReadJsonFile(const std::string& fileName, nlohmann::json& out, std::string& error);

} // namespace engine
