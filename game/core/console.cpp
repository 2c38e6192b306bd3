/*
 * Picks the engine log call by message type and settles the build check at compile time, so other
 * builds return before the switch.
 */
#include "game/core/console.h"

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"

namespace Ostrevan {

void Console::Print(const std::string& value, LogType logType) {
    if constexpr (!engine::Application::kDevelopmentBuild) return;
    switch (logType) {
    case LogType::Error: engine::Debug::LogError(value); break;
    case LogType::Log: engine::Debug::Log(value); break;
    default: break;
    }
}

} // namespace Ostrevan
