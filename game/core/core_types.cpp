#include "game/core/core_types.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "game/core/button_bases.h"
#include "game/core/event_manager.h"
#include "game/core/panel.h"
#include "game/core/panel_buttons.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/level/game_events.h"

namespace engine {

// A panel template as a file gives it: the path of a template whose root carries the panel. The panel id is
// read from the template itself, so a file cannot name one id and build another.
template <>
struct FieldCodec<Modules::UI::PanelTemplate> {
    static bool Read(const nlohmann::json& value, Modules::UI::PanelTemplate& out, ReadContext& ctx) {
        std::string path;
        if (!codec::ReadAssetPath(value, path, ctx)) return false;
        if (!ctx.applying()) return true;
        std::string root = ctx.assetsRoot().empty() ? Application::assetsPath() : ctx.assetsRoot();
        std::string error;
        auto def = LoadTemplateFile(root, path, ctx.registry(), TreeKind::Template, error);
        if (!def) return ctx.Fail(error);
        int id = -1;
        for (const ComponentDef& c : def->objects.front().components) {
            if (c.type && c.fields.contains("_id") && c.fields["_id"].is_number_integer()) {
                id = c.fields["_id"].get<int>();
                break;
            }
        }
        if (id < 0) return ctx.Fail("template " + path + " has no panel with an _id on its root");
        out.id = id;
        out.create = [def](Transform* parent) -> GameObject* {
            InstantiateDef where;
            where.parent = parent;
            return Instantiate(*def, *World::Current(), where);
        };
        return true;
    }
};

} // namespace engine

namespace MyUtilites {
struct CoreReflection {
    static void Register(engine::Registry& r) {
        r.Component<EventManager>("EventManager");
        r.Component<BaseButton>("BaseButton").Field("_button", &BaseButton::_button);
    }
};
} // namespace MyUtilites

namespace Modules::UI {
struct CoreReflection {
    static void Register(engine::Registry& r) {
        r.Component<UI>("UI")
            .Field("_initPanelId", &UI::_initPanelId)
            .Field("_maxCountHistory", &UI::_maxCountHistory)
            .Field("_canvasPanels", &UI::_canvasPanels)
            .Field("_templatePanels", &UI::_templatePanels);
        r.Component<BackToHomeButton>("BackToHomeButton");
        r.Component<BackToPreviousPanel>("BackToPreviousPanel");
        r.Component<OpenPanelById>("OpenPanelById").Field("_id", &OpenPanelById::_id);
        r.Component<CreatePanelById>("CreatePanelById").Field("_id", &CreatePanelById::_id);
        r.Component<SwitchPanels>("SwitchPanels")
            .Field("_currentId", &SwitchPanels::_currentId)
            .Field("_targetId", &SwitchPanels::_targetId);
        r.Component<CheckActiveButton>("CheckActiveButton").Field("_targetObject", &CheckActiveButton::_targetObject);
    }
};
} // namespace Modules::UI

namespace Ostrevan {

struct CoreReflection {
    static void Register(engine::Registry& r) {
        auto panelIds = r.Enum<PanelId>("PanelId");
        for (int id = 0; id < kPanelIdCount; ++id) panelIds.Value(PanelIdName(id), static_cast<PanelId>(id));
        r.Component<Panel>("Panel").Field("_id", &Panel::_id);
        r.Component<GameEvents>("GameEvents");
    }
};

void RegisterCoreTypes(engine::Registry& registry) {
    CoreReflection::Register(registry);
    MyUtilites::CoreReflection::Register(registry);
    Modules::UI::CoreReflection::Register(registry);
}

} // namespace Ostrevan
