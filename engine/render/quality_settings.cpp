/*
 * Keeps the shadow quality in one file-local variable, so a value stays until it is overwritten or
 * reset.
 */
#include "engine/render/quality_settings.h"

namespace engine {
namespace {

ShadowQuality g_shadows = ShadowQuality::All;

} // namespace

ShadowQuality QualitySettings::shadows() { return g_shadows; }

void QualitySettings::SetShadows(ShadowQuality quality) { g_shadows = quality; }

void QualitySettings::ResetForTests() { g_shadows = ShadowQuality::All; }

} // namespace engine
