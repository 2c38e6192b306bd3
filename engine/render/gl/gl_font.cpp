/*
 * Serves font textures by pixel size: a request is rounded up a fixed ladder of sizes, and the
 * first request for a rung bakes its glyphs on the CPU and uploads their coverage. Later requests
 * find the page in the map, which keeps each texture until the destructor deletes it.
 */
#include "engine/render/gl/gl_font.h"

#include <epoxy/gl.h>

#include <cmath>

namespace engine {
namespace {

constexpr int kSmallestPage = 12;
constexpr int kPageSteps = 14; // 12 px up to 114 px

// Four steps double the size: step 0 gives 12, step 1 gives 14, step 4 gives 24 and step 13 gives
// 114.
int PageSize(int step) { return static_cast<int>(std::lround(kSmallestPage * std::exp2(step / 4.0))); }

} // namespace

std::unique_ptr<GlFont> GlFont::Load(const std::string& path, std::string* error) {
    auto face = FontFace::Load(path, error);
    if (!face) return nullptr;
    return std::unique_ptr<GlFont>(new GlFont(std::move(face)));
}

GlFont::~GlFont() {
    for (auto& [size, page] : _pages) glDeleteTextures(1, &page.texture);
}

int GlFont::PageSizeFor(float pixelSize) {
    for (int step = 0; step < kPageSteps; ++step)
        if (static_cast<float>(PageSize(step)) >= pixelSize) return PageSize(step);
    return PageSize(kPageSteps - 1);
}

const GlFont::Page& GlFont::PageFor(float pixelSize) {
    const int size = PageSizeFor(pixelSize);
    if (auto found = _pages.find(size); found != _pages.end()) return found->second;
    FontPage baked = _face->BakePage(size);
    // References into an unordered_map survive later insertions, so a returned page stays valid
    // for the font's life.
    Page& page = _pages[size];
    page.pixelSize = size;
    page.glyphs = std::move(baked.glyphs);
    glGenTextures(1, &page.texture);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    // Rows of single bytes follow one another without padding, while GL by default expects each
    // row to start on a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, baked.width, baked.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 baked.coverage.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    return page;
}

} // namespace engine
