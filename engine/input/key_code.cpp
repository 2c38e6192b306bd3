/*
 * Maps key names to codes and back through one table indexed by the numeric value of Key.
 * KeyFromName lowers the text and scans the table, while KeyName reads it directly, so both depend
 * on the table following the enum's order.
 */
#include "engine/input/key_code.h"

#include <iterator>
#include <cctype>

namespace engine {
namespace {

// The order must match Key exactly; the assertion below checks only the count, so two swapped
// names would still compile.
constexpr const char* kNames[] = {
    "",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v",
    "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "return", "escape", "backspace", "tab", "delete",
    "up", "down", "left", "right",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "`", "-", "=", ",", ".", "/",
};
static_assert(std::size(kNames) == static_cast<size_t>(Key::Count), "one name per key");

} // namespace

Key KeyFromName(std::string_view name) {
    std::string lower;
    lower.reserve(name.size());
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char ch : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    if (lower.empty()) return Key::None;
    // An alias for reading only: KeyName(Key::Return) still gives "return".
    if (lower == "enter") return Key::Return;
    for (size_t i = 1; i < std::size(kNames); ++i)
        if (lower == kNames[i]) return static_cast<Key>(i);
    return Key::None;
}

std::string KeyName(Key key) {
    auto index = static_cast<size_t>(key);
    // Count equals the table size, so it falls through to "".
    return index < std::size(kNames) ? kNames[index] : "";
}

} // namespace engine
