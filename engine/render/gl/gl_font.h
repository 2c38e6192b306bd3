// The interface font on the GPU: a FontFace whose pages are baked and uploaded when a size is first drawn.
//
// Pages come in a ladder of sizes a quarter-octave apart; text is drawn from the smallest page at least as big
// as it (so it is only ever shrunk a little, with linear filtering) or from the biggest when it is bigger still.
// Needs the backend's OpenGL context for its whole life. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/gl/font.h"

namespace engine {

class GlFont {
public:
    struct Page {
        int pixelSize = 0;
        unsigned int texture = 0; // one channel; sampled as white with the coverage as alpha
        std::unordered_map<char32_t, BakedGlyph> glyphs;
    };

    // Null, with *error set, when the font cannot be read.
    static std::unique_ptr<GlFont> Load(const std::string& path, std::string* error);
    ~GlFont();
    GlFont(const GlFont&) = delete;
    GlFont& operator=(const GlFont&) = delete;

    const FontFace& face() const { return *_face; }
    // The page that draws text of pixelSize pixels per em.
    const Page& PageFor(float pixelSize);
    // The page size PageFor takes for pixelSize.
    static int PageSizeFor(float pixelSize);

private:
    explicit GlFont(std::unique_ptr<FontFace> face) : _face(std::move(face)) {}
    std::unique_ptr<FontFace> _face;
    std::unordered_map<int, Page> _pages;
};

} // namespace engine
