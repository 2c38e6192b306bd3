/*
 * Tells the content registry which C++ types files can name and which member each field name
 * fills, and teaches the field codec to turn a template path into a function that builds the
 * template. RegisterCoreTypes runs the three CoreReflection structs, one per namespace, then the
 * registration functions of other headers. When a file is read, an ObjectTemplate or PanelTemplate
 * field goes through its FieldCodec here, which reads the path, loads the definition and stores a
 * factory closure. Nothing is instantiated until that closure is called.
 */
#include "game/core/core_types.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "game/core/button_bases.h"
#include "game/core/debug_text.h"
#include "game/core/event_manager.h"
#include "game/core/game_config.h"
#include "game/core/panel.h"
#include "game/core/panel_buttons.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/core/safe_area_offset.h"
#include "game/core/scale_down.h"
#include "game/core/scene_loading.h"
#include "game/core/sequence_steps.h"
#include "game/core/sequences.h"
#include "game/core/skeletal_events.h"
#include "game/core/small_components.h"
#include "game/core/toggle_show_ui.h"

namespace engine {
namespace {

// Loads the template a field names, on the main thread while its file is being instantiated.
std::shared_ptr<const TemplateDef> LoadFieldTemplate(const std::string& path, ReadContext& ctx) {
    // A context without an assets root of its own falls back to the application's asset path.
    std::string root = ctx.assetsRoot().empty() ? Application::assetsPath() : ctx.assetsRoot();
    std::string error;
    auto def = LoadTemplateFile(root, path, ctx.registry(), TreeKind::Template, error);
    // The loader's message is handed to the context here; the null returned below then makes the
    // calling codec report failure.
    if (!def) ctx.Fail(error);
    return def;
}

// The closure shares ownership of the definition, so the template stays in memory as long as a
// copy of the factory exists. Calling it reads no file again: each call instantiates the same
// loaded definition under the parent it is given.
std::function<GameObject*(Transform*)> FactoryOf(std::shared_ptr<const TemplateDef> def) {
    return [def](Transform* parent) -> GameObject* {
        InstantiateDef where;
        where.parent = parent;
        // The world is looked up at each call instead of being captured, so a factory kept for
        // later builds into the world that is current then. One must exist at that moment.
        return Instantiate(*def, *World::Current(), where);
    };
}

} // namespace

// A template to copy under a parent, as a file gives it: the template's path.
template <>
struct FieldCodec<Ostrevan::ObjectTemplate> {
    static bool Read(const nlohmann::json& value, Ostrevan::ObjectTemplate& out, ReadContext& ctx) {
        std::string path;
        if (!codec::ReadAssetPath(value, path, ctx)) return false;
        // Outside the applying pass, reading the path is enough: the codec succeeds without
        // loading the template and leaves out untouched.
        if (!ctx.applying()) return true;
        auto def = LoadFieldTemplate(path, ctx);
        if (!def) return false;
        out = FactoryOf(def);
        return true;
    }
};

// A panel template as a file gives it: the path of a template whose root carries the panel. The panel id is
// read from the template itself, so a file cannot name one id and build another.
template <>
struct FieldCodec<Modules::UI::PanelTemplate> {
    static bool Read(const nlohmann::json& value, Modules::UI::PanelTemplate& out, ReadContext& ctx) {
        std::string path;
        if (!codec::ReadAssetPath(value, path, ctx)) return false;
        if (!ctx.applying()) return true;
        auto def = LoadFieldTemplate(path, ctx);
        if (!def) return false;
        // -1 stands for "not found". Valid ids start at 0, so a negative _id in the template is
        // refused by the same check below.
        int id = -1;
        // Only the first object's components are searched, in order, and the first integer _id
        // wins: if the first component has no _id, the second has 4 and the third has 7, id
        // becomes 4.
        for (const ComponentDef& c : def->objects.front().components) {
            // The contains test has to come before the lookups: the definition is const, and
            // operator[] on a const JSON object requires the key to exist.
            if (c.type && c.fields.contains("_id") && c.fields["_id"].is_number_integer()) {
                id = c.fields["_id"].get<int>();
                break;
            }
        }
        // out is written only after this check, so a template without a usable id leaves the
        // field's earlier value in place.
        if (id < 0) return ctx.Fail("template " + path + " has no panel with an _id on its root");
        out.id = id;
        out.create = FactoryOf(def);
        return true;
    }
};

} // namespace engine

namespace MyUtilites {
// A struct rather than a free function, so that one friend declaration, like the one in
// EventManager, opens a class's private members to registration. An unqualified friend declaration
// names the struct in the class's own namespace, which is why each namespace here has its own
// CoreReflection.
struct CoreReflection {
    static void Register(engine::Registry& r) {
        r.Component<EventManager>("EventManager");
        r.Component<BaseButton>("BaseButton").Field("_button", &BaseButton::_button);
        r.Component<LogoLoading>("LogoLoading")
            .Field("_delayNextState", &LogoLoading::_delayNextState)
            .Field("_text", &LogoLoading::_text);
        // The string is the key that files use, so its spelling belongs to the content format. The
        // member can be renamed freely, but changing the string cuts off the files that set it.
        r.Component<AutoLoadingScene>("AutoLoadingScene").Field("_loadNExtScene", &AutoLoadingScene::_loadNExtScene);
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
        // Every number from 0 to kPanelIdCount - 1 is registered under the name PanelIdName gives
        // it, so a new id inside that range needs no extra line here. The cast treats each number
        // in the range as a valid PanelId.
        for (int id = 0; id < kPanelIdCount; ++id) panelIds.Value(PanelIdName(id), static_cast<PanelId>(id));
        r.Component<Panel>("Panel").Field("_id", &Panel::_id);
        r.Component<GameConfig>("GameConfig")
            .Field("_configData", &GameConfig::_configData)
            .Field("_retryTime", &GameConfig::_retryTime)
            .Field("_requestTimeoutSeconds", &GameConfig::_requestTimeoutSeconds);

        r.Component<LoadingSequence>("LoadingSequence").Field("_sequences", &LoadingSequence::_sequences);
        r.Component<BaseSequence>("BaseSequence").Field("_sequences", &BaseSequence::_sequences);
        // Steps are registered under the ISequence interface they implement, not as components. A
        // new step class needs a registration of its own like these before a file can name it.
        r.Polymorphic<ISequence, WaitOneFrame>("WaitOneFrame");
        r.Polymorphic<ISequence, WaitForSecond>("WaitForSecond").Field("_time", &WaitForSecond::_time);
        r.Polymorphic<ISequence, WaitForSecondFloat>("WaitForSecondFloat").Field("_time", &WaitForSecondFloat::_time);
        r.Polymorphic<ISequence, LoadScene>("LoadScene").Field("_scene", &LoadScene::_scene);
        r.Polymorphic<ISequence, LoadSceneAsync>("LoadSceneAsync").Field("_scene", &LoadSceneAsync::_scene);
        r.Polymorphic<ISequence, UnLoadSceneAsync>("UnLoadSceneAsync").Field("_scene", &UnLoadSceneAsync::_scene);
        r.Polymorphic<ISequence, SetActiveObject>("SetActiveObject")
            .Field("_objects", &SetActiveObject::_objects)
            .Field("_setActive", &SetActiveObject::_setActive);
        r.Polymorphic<ISequence, DestroyObject>("DestroyObject").Field("_targetObject", &DestroyObject::_targetObject);
        r.Polymorphic<ISequence, OpenPanel>("OpenPanel").Field("_panelId", &OpenPanel::_panelId);
        // The three fades share the keys _start, _end and _time and differ in the key of their
        // target: _canvasGroups, _image or _text.
        r.Polymorphic<ISequence, FadeAlphaCanvasGroup>("FadeAlphaCanvasGroup")
            .Field("_canvasGroups", &FadeAlphaCanvasGroup::_canvasGroups)
            .Field("_start", &FadeAlphaCanvasGroup::_start)
            .Field("_end", &FadeAlphaCanvasGroup::_end)
            .Field("_time", &FadeAlphaCanvasGroup::_time);
        r.Polymorphic<ISequence, FadeAlphaUiImage>("FadeAlphaUiImage")
            .Field("_image", &FadeAlphaUiImage::_image)
            .Field("_start", &FadeAlphaUiImage::_start)
            .Field("_end", &FadeAlphaUiImage::_end)
            .Field("_time", &FadeAlphaUiImage::_time);
        r.Polymorphic<ISequence, FadeTextColor>("FadeTextColor")
            .Field("_text", &FadeTextColor::_text)
            .Field("_start", &FadeTextColor::_start)
            .Field("_end", &FadeTextColor::_end)
            .Field("_time", &FadeTextColor::_time);
        r.Polymorphic<ISequence, SkeletalAnimationSequence>("SkeletalAnimationSequence")
            .Field("_animationName", &SkeletalAnimationSequence::_animationName)
            .Field("_skeletonAnimation", &SkeletalAnimationSequence::_skeletonAnimation)
            .Field("_loop", &SkeletalAnimationSequence::_loop)
            .Field("_waitUntilFinished", &SkeletalAnimationSequence::_waitUntilFinished);

        // These classes implement IEventAction instead of ISequence, so they are registered under
        // that interface and are not interchangeable with the steps above.
        r.Polymorphic<IEventAction, EnableObjects>("EnableObjects")
            .Field("_targetObjects", &EnableObjects::_targetObjects)
            .Field("_enable", &EnableObjects::_enable);
        r.Polymorphic<IEventAction, ParticleEventAction>("ParticleEventAction")
            .Field("_particle", &ParticleEventAction::_particle)
            .Field("_parent", &ParticleEventAction::_parent);
        r.Polymorphic<IEventAction, VibrationEventAction>("VibrationEventAction")
            .Field("_vibration", &VibrationEventAction::_vibration);
        r.Component<SkeletalEventsComponent>("SkeletalEventsComponent")
            .Field("_eventName", &SkeletalEventsComponent::_eventName)
            .Field("_skeletonAnimation", &SkeletalEventsComponent::_skeletonAnimation)
            .Field("_actions", &SkeletalEventsComponent::_actions);
    }
};

void RegisterCoreTypes(engine::Registry& registry) {
    // Three structs share this name; unqualified, it means the one in Ostrevan, so the other two
    // must be called with their namespaces.
    CoreReflection::Register(registry);
    MyUtilites::CoreReflection::Register(registry);
    Modules::UI::CoreReflection::Register(registry);
    // Registered in place because it exposes no fields, so no friend struct is needed to reach
    // private members.
    registry.Component<Tamblo3D::InitScene>("InitScene");
    MyUtilites::RegisterDebugTextTypes(registry);
    MyUtilites::RegisterToggleShowUITypes(registry);
    MyUtilites::Transforms::RegisterScaleDownTypes(registry);
    MyUtilites::RegisterSafeAreaOffsetTypes(registry);
    MyUtilites::RegisterSmallComponentTypes(registry);
}

} // namespace Ostrevan
