/*
 * Turns UTF-8 text into placed glyphs in stages: decode, measure, break into ranges, then place
 * the ranges as one block. LayoutText drives the stages, taking codepoints from DecodeUtf8 and
 * line ranges from BreakParagraph. Its text, scales and advances share one index, so a step that
 * adds or drops a codepoint must do so in all of them. The block's height has to be known before
 * the first line can be placed, hence the two loops over the ranges.
 */
#include "engine/render/gl/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/ui/rich_text.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each codepoint uses up at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    // Where char is signed, a byte from 0x80 up would be negative and pass for ASCII without this
    // cast.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t codepoint = 0;
        unsigned char low = 0x80, high = 0xBF; // the range the second byte must lie in
        // Leads 0x80 to 0xC1 and 0xF5 up match no branch and keep length 0, which marks them
        // malformed. A good pair such as 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, codepoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, codepoint = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;  // overlong
            if (lead == 0xED) high = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, codepoint = lead & 0x07;
            if (lead == 0xF0) low = 0x90;  // overlong
            if (lead == 0xF4) high = 0x8F; // past U+10FFFF
        }
        // The length is tested first so that the loop below cannot read past the end of the text.
        bool wellFormed = length > 0 && i + length <= text.size();
        for (int k = 1; wellFormed && k < length; ++k) {
            const unsigned char c = byte(i + k);
            wellFormed = k == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
            codepoint = (codepoint << 6) | (c & 0x3F);
        }
        if (wellFormed) {
            out.push_back(codepoint);
            i += length;
        } else {
            out.push_back(kReplacementCodepoint);
            // Only the lead is skipped, so the bytes after it are examined afresh: 0xE2 followed
            // by "A" gives U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}

namespace {

bool IsSpace(char32_t c) { return c == U' '; }

// Splits one paragraph (no "\n") into lines: [begin, end) ranges of its codepoints.
void BreakParagraph(const std::vector<float>& advances, const std::u32string& text, size_t first, size_t last,
                    float maxWidth, std::vector<std::pair<size_t, size_t>>& lines) {
    constexpr float kSlack = 0.01f; // a line exactly as wide as the rectangle fits despite rounding
    size_t start = first;
    while (true) {
        float width = 0;
        size_t lastSpace = SIZE_MAX;
        size_t i = start;
        bool broke = false;
        for (; i < last; ++i) {
            const char32_t c = text[i];
            // A space never starts a new line, and i > start puts at least one glyph on each line,
            // so the loop advances even when a glyph is wider than the rectangle. With advances of
            // 10 and a width of 35, "ab cde" overflows at "c" (40) and becomes "ab" and "cde".
            if (maxWidth > 0 && !IsSpace(c) && i > start && width + advances[i] > maxWidth + kSlack) {
                size_t next = i;
                // Breaking at a space in the first position would make an empty line, so that case
                // breaks before the current character instead.
                if (lastSpace != SIZE_MAX && lastSpace > start) {
                    lines.emplace_back(start, lastSpace);
                    next = lastSpace;
                } else {
                    lines.emplace_back(start, i);
                }
                while (next < last && IsSpace(text[next])) ++next;
                start = next;
                broke = true;
                break;
            }
            if (IsSpace(c)) lastSpace = i;
            width += advances[i];
        }
        // An empty paragraph gets here at once and still yields one empty range, which keeps blank
        // lines in the layout.
        if (!broke) {
            lines.emplace_back(start, last);
            return;
        }
    }
}

} // namespace

TextLayout LayoutText(const FontFace& face, std::string_view utf8, const ScreenRect& rect, const TextStyle& style) {
    TextLayout layout;
    const float px = std::max(style.pixelSize, 0.0f);
    // Set before the early returns, so a caller gets the line height even for empty text.
    layout.lineHeight = face.lineHeight() * px;
    if (utf8.empty()) return layout;

    // Codepoints as drawn, each with its size: tabs as spaces, carriage returns dropped, the rest resolved to a
    // glyph of the face.
    std::u32string text;
    std::vector<float> scales;
    const auto append = [&](std::string_view piece, float scale) {
        for (char32_t c : DecodeUtf8(piece)) {
            if (c == U'\r') continue;
            if (c == U'\t') c = U' ';
            // Newlines stay unresolved because the paragraph search below looks for them.
            text.push_back(c == U'\n' ? c : face.Resolve(c));
            scales.push_back(scale);
        }
    };
    if (style.markup)
        for (const TextRun& run : ParseSizeMarkup(utf8)) append(run.text, run.scale);
    else
        append(utf8, 1.0f);
    // Text of carriage returns alone ends up empty here, and scales.back() below needs at least
    // one element.
    if (text.empty()) return layout;
    std::vector<float> advances(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        advances[i] = text[i] == U'\n' ? 0.0f : face.Advance(text[i]) * px * scales[i];

    std::vector<std::pair<size_t, size_t>> ranges;
    const float maxWidth = style.wrap ? rect.width : 0.0f;
    // A final newline adds an empty last line: for "a\n" the second pass has begin = end = 2.
    for (size_t begin = 0;;) {
        const size_t end = std::min(text.find(U'\n', begin), text.size());
        BreakParagraph(advances, text, begin, end, maxWidth, ranges);
        if (end == text.size()) break;
        begin = end + 1;
    }

    // Each line as high as its biggest glyph; an empty one takes the size where it ends.
    std::vector<float> lineScales(ranges.size());
    float blockHeight = 0;
    for (size_t n = 0; n < ranges.size(); ++n) {
        const auto [begin, end] = ranges[n];
        // For an empty range, begin is the index of its newline, or one past the last codepoint at
        // the end of the text, where the last scale stands in.
        float scale = begin < scales.size() ? scales[begin] : scales.back();
        if (end > begin) scale = *std::max_element(scales.begin() + begin, scales.begin() + end);
        lineScales[n] = scale;
        blockHeight += layout.lineHeight * scale;
    }
    // The enumerators must run left to right, then upper to lower: value 4 gives column 1 and row
    // 1.
    const int column = static_cast<int>(style.anchor) % 3; // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(style.anchor) / 3;    // 0 upper, 1 middle, 2 lower
    // The y of the block's upper edge. For a rectangle from 0 to 100 and a block 40 high it is
    // 100, 70 or 40.
    const float top = row == 0   ? rect.y + rect.height
                      : row == 1 ? rect.y + (rect.height + blockHeight) * 0.5f
                                 : rect.y + blockHeight;
    float lineTop = top;
    for (size_t n = 0; n < ranges.size(); ++n) {
        // These are copies, so trimming leaves ranges alone. A line of spaces only loses its
        // glyphs but keeps its height.
        auto [begin, end] = ranges[n];
        while (end > begin && IsSpace(text[end - 1])) --end;
        TextLine line;
        line.height = layout.lineHeight * lineScales[n];
        line.baseline = lineTop - face.ascent() * px * lineScales[n];
        lineTop -= line.height;
        for (size_t i = begin; i < end; ++i) line.width += advances[i];
        float x = column == 0   ? rect.x
                  : column == 1 ? rect.x + (rect.width - line.width) * 0.5f
                                : rect.x + rect.width - line.width;
        line.begin = static_cast<int>(layout.glyphs.size());
        for (size_t i = begin; i < end; ++i) {
            layout.glyphs.push_back({text[i], x, line.baseline, advances[i], scales[i]});
            x += advances[i];
        }
        line.end = static_cast<int>(layout.glyphs.size());
        layout.size.x = std::max(layout.size.x, line.width);
        layout.lines.push_back(line);
    }
    layout.size.y = blockHeight;
    return layout;
}

} // namespace engine
