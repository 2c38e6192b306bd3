/*
 * Keeps one location record per file, found by name, and reports failures through the return
 * value, an error line or both. Save, Load and Delete pass the name through CheckName before
 * PathOf builds a path from it; PathOf itself checks nothing. platform::nrbf turns records into
 * bytes and back, while the save-file helpers and std::filesystem touch the disk. Nothing is
 * cached between calls, so each Load reads the file again.
 */
#include "game/core/serializer.h"

#include <filesystem>
#include <system_error>

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "platform/saves/nrbf.h"
#include "platform/saves/save_file.h"

namespace Modules::Saves {
namespace {

bool CheckName(const std::string& name, const char* operation) {
    std::string reason;
    if (Serializer::IsValidName(name, &reason)) return true;
    engine::Debug::LogError(std::string("Serializer: ") + operation + " refused: " + reason);
    return false;
}

} // namespace

// The first broken rule decides the reason: "a/b" gives: the name "a/b" holds a path separator. A
// null reason is allowed and skips the text.
bool Serializer::IsValidName(const std::string& name, std::string* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = "the name \"" + name + "\" " + why;
        return false;
    };
    if (name.empty()) return refuse("is empty");
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return refuse("holds a path separator");
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    if (name.find("..") != std::string::npos) return refuse("holds \"..\"");
    for (char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below
        // 0x20; the cast keeps non-ASCII names valid.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return refuse("holds a control character");
    }
    return true;
}

std::string Serializer::PathOf(const std::string& name) {
    return engine::Application::persistentDataPath() + "/" + name + ".dat";
}

bool Serializer::Save(const std::string& name, const Zentrik::LocationSaveData& data) {
    if (!CheckName(name, "save")) return false;
    std::string error;
    // The whole record is encoded in memory first, so an encoding failure returns before the old
    // file is touched.
    const auto bytes = platform::nrbf::WriteLocationRecord(data, platform::nrbf::kGameLibrary, &error);
    if (!bytes) {
        engine::Debug::LogError("Serializer: cannot save " + name + ": " + error);
        return false;
    }
    if (!platform::WriteFileAtomically(PathOf(name), *bytes, &error)) {
        engine::Debug::LogError("Serializer: cannot save " + name + ": " + error);
        return false;
    }
    return true;
}

std::optional<Zentrik::LocationSaveData> Serializer::Load(const std::string& name) {
    if (!CheckName(name, "load")) return std::nullopt;
    const std::string path = PathOf(name);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::string error;
    const auto bytes = platform::ReadFileCapped(path, platform::nrbf::kMaxFileBytes, &error);
    if (!bytes) {
        engine::Debug::LogError("Serializer: cannot read " + path + ": " + error);
        return std::nullopt;
    }
    platform::nrbf::ReadResult read = platform::nrbf::ReadLocationRecord(*bytes);
    if (!read.record) {
        engine::Debug::LogError("Serializer: " + path + " is not a location record: " + read.error);
        return std::nullopt;
    }
    // A member of a local is not moved implicitly; without std::move the record would be copied.
    return std::move(read.record);
}

void Serializer::Delete(const std::string& name) {
    if (!CheckName(name, "delete")) return;
    const std::string path = PathOf(name);
    std::error_code ec;
    // remove returns false both for a missing file and for a failure; only a set ec marks the
    // failure.
    if (!std::filesystem::remove(path, ec) && ec)
        engine::Debug::LogError("Serializer: cannot delete " + path + ": " + ec.message());
}

// Calls IsValidName directly, so asking about a bad name logs nothing. A folder at that path does
// not count as a file.
bool Serializer::IsFileExist(const std::string& name) {
    if (!IsValidName(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(name), ec);
}

} // namespace Modules::Saves
