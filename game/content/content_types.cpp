/*
 * Hands the registry CompileLevelFile as the importer for documents of format kLevelFormat.
 */
#include "game/content/content_types.h"

#include "engine/assets/registry.h"
#include "game/content/level_file.h"

namespace Zentrik {

void RegisterContentImporters(engine::Registry& registry) { registry.AddImporter(kLevelFormat, CompileLevelFile); }

} // namespace Zentrik
