#include "engine/render/gl/image_fill.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// The point of rect at q in [-1, 1]^2, with its uv.
ImageVertex At(const ScreenRect& r, Vector2 q) {
    const Vector2 uv = (q + Vector2(1.0f)) * 0.5f;
    return {{r.x + uv.x * r.width, r.y + uv.y * r.height}, uv};
}

void AppendQuad(const ScreenRect& r, Vector2 q0, Vector2 q1, std::vector<ImageVertex>& out) {
    const ImageVertex a = At(r, q0), b = At(r, {q1.x, q0.y}), c = At(r, q1), d = At(r, {q0.x, q1.y});
    out.insert(out.end(), {a, b, c, a, c, d});
}

// A point on the rim of the square [-1, 1]^2 in the direction of angleRadians (0 = right, counter-clockwise).
Vector2 SquareRim(float angleRadians) {
    const Vector2 d(std::cos(angleRadians), std::sin(angleRadians));
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

void AppendRadial(const ScreenRect& r, int origin, float amount, std::vector<ImageVertex>& out) {
    const float start = (-0.5f + 0.5f * static_cast<float>(((origin % 4) + 4) % 4)) * kPi;
    const float end = start - amount * 2.0f * kPi;
    const ImageVertex centre = At(r, {0.0f, 0.0f});
    // A fan over the rim points at the start, at each corner passed (at odd multiples of 45 degrees) and at the
    // end, so every triangle's outer side lies along one edge.
    float angle = start;
    Vector2 previous = SquareRim(angle);
    while (angle > end) {
        float next = std::ceil((angle - kPi / 4) / (kPi / 2) - 1e-4f) * (kPi / 2) - kPi / 4;
        next = std::max(next, end);
        const Vector2 point = SquareRim(next);
        out.insert(out.end(), {centre, At(r, previous), At(r, point)});
        previous = point;
        angle = next;
    }
}

} // namespace

void AppendImageTriangles(const Image& image, const ScreenRect& rect, std::vector<ImageVertex>& out) {
    const float amount = image.type == ImageType::Filled ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (amount <= 0.0f) return;
    if (amount >= 1.0f) return AppendQuad(rect, {-1, -1}, {1, 1}, out);
    const float cut = amount * 2.0f - 1.0f; // where the fill ends, in [-1, 1]
    const bool fromFar = image.fillOrigin == 1;
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
            return fromFar ? AppendQuad(rect, {-cut, -1}, {1, 1}, out) : AppendQuad(rect, {-1, -1}, {cut, 1}, out);
        case FillMethod::Vertical:
            return fromFar ? AppendQuad(rect, {-1, -cut}, {1, 1}, out) : AppendQuad(rect, {-1, -1}, {1, cut}, out);
        case FillMethod::Radial360:
            return AppendRadial(rect, image.fillOrigin, amount, out);
    }
}

} // namespace engine
