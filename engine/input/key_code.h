// Keyboard keys by code and by name.
//
// Keys are development aids only (debug shortcuts, the console); nothing a player needs may depend on a
// keyboard. Names are lower case and follow the usual engine spelling: "a", "1", "space", "return",
// "escape", "left shift", "up", "f1", "`". Looking a key up by an unknown name gives Key::None, never a
// throw.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class Key {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    BackQuote, Minus, Equals, Comma, Period, Slash,
    Count,  // number of codes; not a key
};

// The key of a name ("w", "space", "left shift"), case-insensitive; Key::None when no key has it.
Key KeyFromName(std::string_view name);
// The name of a key, as KeyFromName reads it; "" for None and Count.
std::string KeyName(Key key);

} // namespace engine
