// A light source: state only, read by the backend each frame.
//
// A directional light shines along its object's +Z from infinitely far; a point light from its position up
// to range; a spot light from its position along +Z within spotAngle. Intensity scales the colour. Turning
// the light off is disabling the component (or its object).
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/ui/ui.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color;
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot lights, world units
    float spotAngle = 30.0f;  // spot lights, full cone angle in degrees
    LightShadows shadows = LightShadows::None;
};

} // namespace engine
