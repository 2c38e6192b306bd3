// zentrik-saves: shows and writes location files.
//
//   zentrik-saves show FILE                           prints the file's record as its sidecar line
//   zentrik-saves write JSON_FILE OUT [--library NAME] writes the record of a sidecar line to OUT
//
// NAME is the full name of the library the record classes are stored under (default: the game's own,
// "ZentrikGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"). A file that is not a location record, JSON
// not of the sidecar's shape or a bad command line: exit 1 with one line "error: ..." on stderr.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/saves/location_sidecar.h"
#include "platform/saves/nrbf.h"
#include "platform/saves/save_file.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    return 1;
}

constexpr const char* kUsage = "usage: zentrik-saves show FILE | zentrik-saves write JSON_FILE OUT [--library NAME]";

int Show(const std::string& path) {
    std::string error;
    const auto bytes = platform::ReadFileCapped(path, platform::nrbf::kMaxFileBytes, &error);
    if (!bytes) return Fail(error);
    const platform::nrbf::ReadResult read = platform::nrbf::ReadLocationRecord(*bytes);
    if (!read.record) return Fail(path + " is not a location record: " + read.error);
    const std::string line = platform::FormatSidecarLine(*read.record);
    std::fwrite(line.data(), 1, line.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : Fail("cannot write to the standard output");
}

int Write(const std::string& jsonPath, const std::string& out, const std::string& library) {
    std::string error;
    const auto text = platform::ReadFileCapped(jsonPath, platform::nrbf::kMaxFileBytes, &error);
    if (!text) return Fail(error);
    const auto record = platform::ParseSidecarLine(*text, &error);
    if (!record) return Fail(jsonPath + " is not a location record's line: " + error);
    const auto bytes = platform::nrbf::WriteLocationRecord(*record, library, &error);
    if (!bytes) return Fail(jsonPath + ": " + error);
    if (!platform::WriteFileAtomically(out, *bytes, &error)) return Fail(error);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string library(platform::nrbf::kGameLibrary);
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--library") continue;
        if (i + 1 >= args.size() || args[i + 1].empty()) return Fail("--library needs a library name");
        library = args[i + 1];
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        break;
    }
    if (args.size() == 2 && args[0] == "show") return Show(args[1]);
    if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2], library);
    return Fail(kUsage);
}
