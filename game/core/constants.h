// Constants: values shared by several parts of the game.
//
// NoThanksDelay is the seconds before a panel offers to decline. Emoji::EmojiConvertionPairs turns the codes
// written in notification texts (":hello:") into emoji, pair by pair in the table's order. Plain data, never
// changed at run time.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace Ostrevan {

struct Constants {
    static constexpr float NoThanksDelay = 3.0f;

    struct Emoji {
        // Code and emoji (UTF-8), in replacement order.
        static const std::array<std::pair<std::string_view, std::string_view>, 6> EmojiConvertionPairs;
    };
};

} // namespace Ostrevan
