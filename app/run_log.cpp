#include "app/run_log.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"

namespace Zentrik {
namespace {

nlohmann::ordered_json Payload(const MyUtilites::EventData& data) {
    if (data.IsInt()) return data.AsInt();
    if (data.IsFloat()) return data.AsFloat();
    if (data.IsBool()) return data.AsBool();
    if (auto* object = data.AsObject<engine::Object>()) {
        std::string name;
        if (auto* go = dynamic_cast<engine::GameObject*>(object))
            name = go->name();
        else if (auto* c = dynamic_cast<engine::Component*>(object); c && c->gameObject())
            name = c->gameObject()->name();
        return nlohmann::ordered_json{{"object", name}};
    }
    return nullptr;
}

} // namespace

RunLog::RunLog(const std::string& path, const engine::World& world) : _out(path, std::ios::trunc), _world(world) {
    if (!_out.is_open()) return;
    MyUtilites::EventManager::SetEmitObserver([this](const std::string& name, const MyUtilites::EventData& data) {
        nlohmann::ordered_json line;
        line["frame"] = _world.time().frameCount;
        line["time"] = _world.time().time;
        line["event"] = name;
        line["payload"] = Payload(data);
        Write(line.dump());
    });
    Modules::UI::UI::SetOpenObserver([this](int id) {
        nlohmann::ordered_json line;
        line["frame"] = _world.time().frameCount;
        line["time"] = _world.time().time;
        line["panel"] = id;
        Write(line.dump());
    });
}

RunLog::~RunLog() {
    if (!_out.is_open()) return;
    MyUtilites::EventManager::SetEmitObserver(nullptr);
    Modules::UI::UI::SetOpenObserver(nullptr);
}

void RunLog::Write(const std::string& json) {
    _out << json << '\n';
    _out.flush();
}

} // namespace Zentrik
