// Size markup in interface labels: "<size=75%>" draws what follows at 75 % of the label's size, up to the matching
// "</size>" or the end of the text; sizes nest, each a percentage of the label's own size. It is the only markup:
// any other text in angle brackets, a size that is not a whole percentage from 1 to 1000, a "<size=" whose tag is
// cut off, and a "</size>" with no size open all show as written.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

struct TextRun {
    std::string_view text; // a piece of the text, markup taken out
    float scale = 1.0f;    // of the label's font size
};

// The text as runs of one size each, in reading order, without empty runs. The runs view the text passed in, so
// they are valid as long as it is.
std::vector<TextRun> ParseSizeMarkup(std::string_view text);

} // namespace engine
