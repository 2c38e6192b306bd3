// Serializer: one location record per file in the persistent data folder, written, read, deleted and tested by a
// short name. The file of name N is "<persistent data folder>/N.dat", in the .NET binary format.
//
// A name is used only when it is safe as a file name: not empty, no "/" or "\", no "..", no control characters
// (other non-ASCII text is fine). Any other name is refused with one error line and the call does nothing.
// Save writes a temporary file, syncs it and renames it over the old one, so a crash or kill mid-save leaves the
// old record or the new one, never a damaged file. Load reads the first message of a file and ignores bytes after
// it (files written in place by older saves have them). A missing file loads as none without a line; a damaged,
// cut-off or foreign file loads as none with one line naming the file and the reason. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "game/core/location_save_data.h"

namespace Modules::Saves {

class Serializer {
public:
    // Writes `data` to the file of `name`; false (with one error line) when the name is refused or the file
    // cannot be written, and the old file is then untouched.
    static bool Save(const std::string& name, const Zentrik::LocationSaveData& data);
    // The record stored under `name`; none when there is no file or it cannot be read as a location record.
    static std::optional<Zentrik::LocationSaveData> Load(const std::string& name);
    // Removes the file of `name`. A missing file is no failure; any other failure is one error line.
    static void Delete(const std::string& name);
    // Whether the file of `name` exists (false for a refused name).
    static bool IsFileExist(const std::string& name);

    // Whether `name` may name a file; otherwise `reason` says why.
    static bool IsValidName(const std::string& name, std::string* reason = nullptr);
    // The file of `name`.
    static std::string PathOf(const std::string& name);
};

} // namespace Modules::Saves
