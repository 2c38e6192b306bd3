#include "engine/render/gl/gl_ui.h"

namespace engine {
namespace {

// Draws nothing yet.
class EmptyUiRenderer : public GlUiRenderer {
public:
    void DrawTextMeshes(World&, const Matrix4x4&, const Matrix4x4&) override {}
    void DrawInterface(World&, int, int) override {}
    void DrawMessage(const std::string&, int, int) override {}
    int TakeDrawCalls() override { return 0; }
};

} // namespace

std::unique_ptr<GlUiRenderer> GlUiRenderer::Create(const std::string&, GlTextureCache&, std::string*) {
    return std::make_unique<EmptyUiRenderer>();
}

} // namespace engine
