// The run's quality settings: how shadows are drawn.
//
// The setting is process-wide, like the target frame rate: the game sets it once it has measured the device and
// every scene after reads it. The backends cast no shadows yet (neither the null nor the OpenGL backend draws a
// shadow map), so for now the value is recorded and read back; a backend that casts shadows honours it, with
// each light's own LightShadows as the upper bound. Main thread only; tests call ResetForTests.
#pragma once

namespace engine {

enum class ShadowQuality {
    Disable = 0,  // no light casts shadows
    HardOnly = 1, // lights cast hard shadows only (a soft light draws hard ones)
    All = 2,      // every light as it asks
};

class QualitySettings {
public:
    // The shadow setting; All until something sets it.
    static ShadowQuality shadows();
    static void SetShadows(ShadowQuality quality);

    // Back to the defaults.
    static void ResetForTests();
};

} // namespace engine
