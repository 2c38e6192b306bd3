// Draws what is not the lit scene: the interface trees over the picture, 3D labels in the scene, and the plain
// message screen. Owns the font (DejaVu, Latin and Cyrillic). Needs the backend's OpenGL context. Main thread only.
//
// Widgets are alpha-blended in list order without depth, batched into one draw call per run of one texture. A
// TextMesh lies in its object's XY plane, centred on it, reading along +X with +Y up, so a camera looking along
// the object's +Z reads it; one point is 0.1 world unit and fontSize 0 means 10 points (an em of one unit).
// Interface labels take size markup (engine/ui/rich_text.h); 3D labels and the message screen show text as written.
// A call that draws leaves blending on, face culling off and no program, array or buffer bound; DrawTextMeshes
// leaves the depth test on (its depth writes are off only while it draws), the others leave it off.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class World;
class GlTextureCache;

class GlUiRenderer {
public:
    // Null, with *error set, when the font cannot be read or a shader does not build.
    static std::unique_ptr<GlUiRenderer> Create(const std::string& fontPath, GlTextureCache& textures,
                                                std::string* error);
    virtual ~GlUiRenderer() = default;

    // The world's TextMesh labels, depth-tested against the scene already in the depth buffer.
    virtual void DrawTextMeshes(World& world, const Matrix4x4& view, const Matrix4x4& projection) = 0;
    // Every interface tree of the world over the picture of a width x height drawable.
    virtual void DrawInterface(World& world, int width, int height) = 0;
    // The given widgets, in order, over the picture of a width x height drawable (DrawInterface draws the
    // world's list with it).
    virtual void DrawUiItems(const std::vector<UiDrawItem>& items, int width, int height) = 0;
    // Clears the drawable and writes the text in its middle.
    virtual void DrawMessage(const std::string& text, int width, int height) = 0;
    // Draw calls made since the last call of this.
    virtual int TakeDrawCalls() = 0;
};

} // namespace engine
