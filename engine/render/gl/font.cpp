/*
 * Reads a font with stb_truetype, keeps its metrics in ems and rasterises its glyphs into one
 * bitmap per requested size. Load fills the list of covered codepoints and their advances; Resolve
 * and Advance then look up that table, and BakePage packs the same list, so text is measured and
 * drawn from one set of codepoints.
 */
#include "engine/render/gl/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

std::vector<char32_t> Repertoire() {
    std::vector<char32_t> out;
    auto range = [&](char32_t first, char32_t last) {
        for (char32_t c = first; c <= last; ++c) out.push_back(c);
    };
    range(0x20, 0x7E);     // ASCII
    range(0xA0, 0xFF);     // Latin-1
    range(0x100, 0x17F);   // Latin Extended-A
    range(0x400, 0x4FF);   // Cyrillic
    range(0x2010, 0x2015); // hyphens and dashes
    range(0x2018, 0x201F); // quotes
    for (char32_t c : {0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2116, 0x2122})
        out.push_back(c);
    out.push_back(kReplacementCodepoint);
    return out;
}

} // namespace

FontFace::FontFace() : _info(std::make_unique<stbtt_fontinfo>()) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "font '" + path + "': " + why;
        return nullptr;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be opened");
    std::unique_ptr<FontFace> face(new FontFace());
    face->_file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (face->_file.empty()) return fail("empty file");
    // stb_truetype keeps this pointer rather than a copy, so _file must stay unchanged for the
    // life of the face.
    const unsigned char* data = face->_file.data();
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(face->_info.get(), data, offset)) return fail("not a TrueType font");
    stbtt_fontinfo* info = face->_info.get();

    // The scale for 1 pixel per em turns font units into ems: with 1000 units per em, an advance
    // of 500 becomes 0.5.
    const float emScale = stbtt_ScaleForMappingEmToPixels(info, 1.0f);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &lineGap);
    face->_ascent = ascent * emScale;
    face->_descent = descent * emScale;
    face->_lineGap = lineGap * emScale;

    for (char32_t c : Repertoire()) {
        // Glyph 0 stands for a missing character, so such codepoints stay out of both tables.
        if (stbtt_FindGlyphIndex(info, static_cast<int>(c)) == 0) continue;
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(info, static_cast<int>(c), &advance, &bearing);
        face->_advances[c] = advance * emScale;
        face->_codepoints.push_back(c);
    }
    // Resolve falls back on '?', so a face without it is refused.
    if (!face->_advances.contains(U'?') || !face->_advances.contains(U'A') || face->lineHeight() <= 0.0f)
        return fail("lacks the Latin letters or their metrics");
    return face;
}

char32_t FontFace::Resolve(char32_t codepoint) const { return _advances.contains(codepoint) ? codepoint : U'?'; }

float FontFace::Advance(char32_t resolved) const {
    auto found = _advances.find(resolved);
    return found != _advances.end() ? found->second : 0.0f;
}

FontPage FontFace::BakePage(int pixelSize) const {
    FontPage page;
    page.pixelSize = std::clamp(pixelSize, 1, 512);
    const int padding = 1;
    const float scale = stbtt_ScaleForMappingEmToPixels(_info.get(), static_cast<float>(page.pixelSize));

    // Size the bitmap from the glyphs' boxes; packing wastes some room, so grow it when the glyphs do not fit.
    double area = 0;
    for (char32_t c : _codepoints) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(_info.get(), static_cast<int>(c), scale, scale, &x0, &y0, &x1, &y1);
        area += double(x1 - x0 + padding + 1) * double(y1 - y0 + padding + 1);
    }
    // Doubles the side until the square holds the area with 20 percent to spare, then halves the
    // height while that still holds. An area of 100000 needs 120000 pixels: the side stops at 512
    // and the height drops to 256.
    int width = 64;
    while (double(width) * width < area * 1.2 && width < 4096) width *= 2;
    int height = width;
    while (height > 64 && double(width) * (height / 2) >= area * 1.2) height /= 2;

    std::vector<stbtt_packedchar> packed(_codepoints.size());
    std::vector<int> codes(_codepoints.begin(), _codepoints.end());
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes the packer measure by the em, as the scale above does, not from
    // ascent to descent.
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(page.pixelSize));
    range.array_of_unicode_codepoints = codes.data();
    range.num_chars = static_cast<int>(codes.size());
    range.chardata_for_range = packed.data();
    // Starts over with a blank bitmap of twice the height until the glyphs fit or the height
    // reaches 8192.
    for (;; height *= 2) {
        page.coverage.assign(static_cast<size_t>(width) * height, 0);
        stbtt_pack_context context;
        if (!stbtt_PackBegin(&context, page.coverage.data(), width, height, 0, padding, nullptr)) break;
        const bool fits = stbtt_PackFontRanges(&context, _file.data(), 0, &range, 1) != 0;
        stbtt_PackEnd(&context);
        if (fits || height >= 8192) break;
    }
    page.width = width;
    page.height = height;
    for (size_t i = 0; i < _codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        BakedGlyph g;
        g.x0 = p.xoff;
        g.x1 = p.xoff2;
        // The packer's y grows downwards and the quad's upwards, so the edges swap and change
        // sign: yoff -10 and yoff2 2 give y0 = -2 and y1 = 10. v0 takes the lower bitmap edge to
        // match.
        g.y0 = -p.yoff2;
        g.y1 = -p.yoff;
        g.u0 = p.x0 / float(width);
        g.u1 = p.x1 / float(width);
        g.v0 = p.y1 / float(height);
        g.v1 = p.y0 / float(height);
        page.glyphs[_codepoints[i]] = g;
    }
    return page;
}

} // namespace engine
