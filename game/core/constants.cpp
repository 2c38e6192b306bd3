/*
 * Defines the emoji table once, out of line; each key includes both colons, and each emoji is one
 * code point.
 */
#include "game/core/constants.h"

namespace Ostrevan {

const std::array<std::pair<std::string_view, std::string_view>, 6> Constants::Emoji::EmojiConvertionPairs = {{
    {":puppy_dog:", "\U0001F97A"},
    {":joysticks:", "\U0001F3AE"},
    {":sunglasses:", "\U0001F60E"},
    {":fist_bump:", "\U0001F44A"},
    {":hello:", "\U0001F44B"},
    {":hushed_face:", "\U0001F62F"},
}};

} // namespace Ostrevan
