// Text laid out on the CPU: UTF-8 decoded, lines broken, glyphs placed inside a rectangle.
//
// Lines end at "\n" and, when wrapping, at the last space that lets the line fit the rectangle's width; a word
// longer than a whole line breaks between characters. The spaces where a line wraps are dropped, and trailing
// spaces do not count for alignment. The lines are placed as a block at the rectangle's anchor (it may spill out of
// a rectangle that is too small; nothing is cut). Pixels, y up.
// With markup, size tags (engine/ui/rich_text.h) scale what they enclose: a line is as high as its biggest glyph
// needs (an empty line as the size in effect where it ends), and the glyphs of a line share its baseline. Without
// markup, or with none in the text, every line is one line height high.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/render/gl/font.h"
#include "engine/ui/ui.h"

namespace engine {

// The codepoints of UTF-8 text. Every byte that does not begin a well-formed sequence (a stray continuation,
// a cut sequence, an overlong form, a surrogate, past U+10FFFF) becomes one U+FFFD and decoding goes on after it.
std::u32string DecodeUtf8(std::string_view text);

struct PlacedGlyph {
    char32_t glyph = 0; // a codepoint the face draws (FontFace::Resolve)
    float x = 0, y = 0; // the pen on the baseline
    float advance = 0;  // pixels
    float scale = 1;    // of the style's pixel size (size markup)
};

struct TextLine {
    int begin = 0, end = 0; // glyphs of the line, [begin, end)
    float width = 0;        // pixels, without trailing spaces
    float baseline = 0;
    float height = 0; // pixels
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float lineHeight = 0; // pixels, of a line at the style's size
    Vector2 size{0, 0};   // the widest line, and the lines' height
};

struct TextStyle {
    float pixelSize = 32; // pixels per em
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool wrap = true;    // break lines at the rectangle's width (never when it is 0 or less)
    bool markup = false; // size tags change the size of what they enclose; otherwise they are text
};

TextLayout LayoutText(const FontFace& face, std::string_view utf8, const ScreenRect& rect, const TextStyle& style);

} // namespace engine
