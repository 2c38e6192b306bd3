#include "engine/render/gl/gl_backend.h"

#include <epoxy/gl.h>

namespace engine {

struct GlRenderBackend::Impl {
    int width = 540, height = 960;
    bool finish = false;
    GlFrameStats stats;
};

GlRenderBackend::GlRenderBackend() : _impl(std::make_unique<Impl>()) {}
GlRenderBackend::~GlRenderBackend() = default;

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const GlBackendOptions&, std::string*) {
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend());
}

void GlRenderBackend::SetDrawableSize(int width, int height) {
    _impl->width = width;
    _impl->height = height;
}

void GlRenderBackend::Render(World&) {
    glViewport(0, 0, _impl->width, _impl->height);
    glClearColor(0.3f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::DrawMessage(const std::string&) {
    glClearColor(0.2f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

bool GlRenderBackend::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    width = _impl->width;
    height = _impl->height;
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return true;
}

void GlRenderBackend::SetFinishEachFrame(bool finish) { _impl->finish = finish; }

const GlFrameStats& GlRenderBackend::lastFrame() const { return _impl->stats; }

} // namespace engine
