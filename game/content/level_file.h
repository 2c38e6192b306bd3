// The level file: one level written by hand ({"format": "level", ...}, assets/levels/README.md), compiled
// whole into the engine template of that level when it loads.
//
// The template is: the root (the level's name, tag "LEVEL", Level), the player rig spliced from its own template
// with the level's speed overrides, the floors, walls and props (primitives with colliders), the hostages, the
// path object (BezierPath, PathManager) with one station per anchor as its children, each with its spawn points
// and step list, the patrol tree when any enemy patrols, and the "FINISH"-tagged marker when the level has one.
// Every rule a level can break is checked here (point count, station count, every anchor reached in order, enemy
// templates that exist, step kinds and ranges, references, names, unknown keys), so a bad file fails naming its
// JSON path and nothing of it is created. The compiler is a pure function of the file and the asset files it
// reads (the rig, the enemy templates, the layer names): it runs on loader threads. Never build a level
// template by hand past it: the ids it generates are its own.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"

namespace Zentrik {

// The "format" value of a level file.
inline constexpr const char* kLevelFormat = "level";
// The rig spliced into a level that names none.
inline constexpr const char* kDefaultPlayerRig = "rigs/player.json";
// The enemy of a spawn that names none.
inline constexpr const char* kDefaultEnemy = "enemies/gunman.json";

// How close the sampled path must come to every anchor, and the step of the scan that looks for it (the path
// driver finds its stations this way).
inline constexpr float kAnchorTolerance = 0.1f;
inline constexpr float kAnchorScanStep = 0.05f;

// Compiles a level document into the template document of its level (an engine::TemplateImporter). False with
// error set to "<JSON path>: <message>" when the file breaks a rule; out is then untouched.
bool CompileLevelFile(const nlohmann::json& document, const engine::ImportSource& source, nlohmann::json& out,
                      std::string& error);

} // namespace Zentrik
