// A TrueType face on the CPU: its metrics for laying text out, and pages of rasterised glyphs for drawing it.
//
// The face covers a fixed repertoire: ASCII, Latin-1, Latin Extended-A, Cyrillic and the common punctuation
// (dashes, quotes, ellipsis, the numero sign), plus U+FFFD for bytes that are not UTF-8. A codepoint outside it,
// or one the font file lacks, is drawn as '?'. Metrics are in ems (multiply by the pixel size). No OpenGL here:
// gl_font.h uploads the pages. Any thread, but one face is not shared between threads.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace engine {

inline constexpr char32_t kReplacementCodepoint = 0xFFFD;

// One glyph of a page: its quad around the pen on the baseline (pixels at the page's size, y up) and where it
// lies in the page's bitmap (0..1, v = 0 at the bitmap's first row).
struct BakedGlyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// The repertoire rasterised at one pixel size: an 8-bit coverage bitmap, rows top first.
struct FontPage {
    int pixelSize = 0;
    int width = 0, height = 0;
    std::vector<unsigned char> coverage;
    std::unordered_map<char32_t, BakedGlyph> glyphs;
};

class FontFace {
public:
    // Null, with *error set, when the file cannot be read or is not a font with the Latin letters.
    static std::unique_ptr<FontFace> Load(const std::string& path, std::string* error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The codepoint whose glyph draws cp: cp itself when the face has it, else '?'.
    char32_t Resolve(char32_t codepoint) const;
    // Horizontal advance of a resolved codepoint, in ems.
    float Advance(char32_t resolved) const;
    // Above the baseline, below it (negative) and the gap between lines, in ems.
    float ascent() const { return _ascent; }
    float descent() const { return _descent; }
    float lineHeight() const { return _ascent - _descent + _lineGap; }

    // Rasterises the whole repertoire at pixelSize pixels per em (1..512).
    FontPage BakePage(int pixelSize) const;

private:
    FontFace();
    std::vector<unsigned char> _file;
    std::unique_ptr<stbtt_fontinfo> _info;
    std::vector<char32_t> _codepoints; // the repertoire the file has
    std::unordered_map<char32_t, float> _advances;
    float _ascent = 0, _descent = 0, _lineGap = 0;
};

} // namespace engine
