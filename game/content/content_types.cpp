#include "game/content/content_types.h"

namespace Zentrik {

void RegisterContentImporters(engine::Registry&) {}

} // namespace Zentrik
