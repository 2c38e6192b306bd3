// Console: the development logger every layer of the game prints through; it prints only in development builds.
//
// Print writes an Error to the engine's error log and a Log to its plain log; Assert, Warning and Exception are
// dropped, and so is every call in other builds. Use it for lines that help development and must not reach a
// player's log; lines that belong in every build go to engine::Debug directly. Main thread only.
#pragma once

#include <string>

namespace Ostrevan {

// The platform's log types, with their values.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Console {
public:
    // Prints the value (development builds; Error and Log only).
    static void Print(const std::string& value, LogType logType = LogType::Log);

    Console() = delete;
};

} // namespace Ostrevan
