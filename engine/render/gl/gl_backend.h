// The OpenGL 3.3 core backend: draws a world's scene (meshes, skinned parts, sprites, particles, trails, lines,
// 3D text, fog, sky, the full-screen effect) and then its interface trees.
// It needs an OpenGL 3.3 core context current on the calling thread for its whole life (the window makes it);
// engine/ and the headless runner never link it. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_system.h"

namespace engine {

struct GlBackendOptions {
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string assetsDir; // content root, for textures named by asset path
};

struct GlFrameStats {
    int drawCalls = 0;
    double drawMilliseconds = 0.0; // CPU time of Render, including the wait for the GPU (glFinish) when asked
};

class GlRenderBackend : public RenderBackend {
public:
    // Null, with *error set, when the context lacks what it needs or the font cannot be read.
    static std::unique_ptr<GlRenderBackend> Create(const GlBackendOptions& options, std::string* error);
    ~GlRenderBackend() override;

    // The drawable's size in pixels (may differ from the window's on high-density screens).
    void SetDrawableSize(int width, int height);
    void Render(World& world) override;
    // A message on a plain background, drawn at once (the screen of a fault that stops start-up).
    void DrawMessage(const std::string& text);
    // The last frame drawn: RGBA, rows top first. Read it before the window swaps its buffers (the picture is
    // read from the back buffer).
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height);
    // Wait for the GPU at the end of Render, so drawMilliseconds holds all the drawing (benchmarks).
    void SetFinishEachFrame(bool finish);
    const GlFrameStats& lastFrame() const;

private:
    GlRenderBackend();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
