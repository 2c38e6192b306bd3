/*
 * Tells the registry which level-flow components exist, which names files use for them and which
 * members files may fill. The entries are grouped in three structs named LevelReflection, one per
 * namespace, and RegisterLevelTypes runs them together with the registration functions of
 * neighbouring modules. A field entry pairs a name with a pointer to a member, so classes with
 * private members, such as Level and Initialize, declare LevelReflection a friend.
 */
#include "game/level/level_types.h"

#include "engine/anim/animator.h"
#include "engine/assets/registry.h"
#include "engine/render/camera.h"
#include "game/level/adaptive_quality_setting_fps.h"
#include "game/level/back_to_previous_panel.h"
#include "game/level/banner_controller.h"
#include "game/level/camera_manager.h"
#include "game/level/coloring.h"
#include "game/level/data_game.h"
#include "game/level/game_events.h"
#include "game/level/game_manager.h"
#include "game/level/game_scene_manager.h"
#include "game/level/initialize.h"
#include "game/level/level.h"
#include "game/level/progress_bar.h"
#include "game/level/level_buttons.h"
#include "game/level/level_progress_bar.h"
#include "game/level/palitra_manager.h"
#include "game/level/progress_loading.h"
#include "game/level/rewrite_weapon_save.h"
#include "game/level/tap_panels.h"

namespace Ostrevan {
// A friend declaration inside a class names a struct of the class's own namespace. Initialize
// therefore befriends this struct and not the one in Zentrik, which is why the same name is
// defined once per namespace and the three cannot simply be merged.
struct LevelReflection {
    static void Register(engine::Registry& r) {
        r.Component<GameEvents>("GameEvents");
        // Both members start out empty in the class. If nothing fills _settings, Initialize::Start
        // stops the application.
        r.Component<Initialize>("Initialize")
            .Field("_selectedPlayer", &Initialize::_selectedPlayer)
            .Field("_settings", &Initialize::_settings);
        r.Component<DataGame>("DataGame").Field("_weaponsData", &DataGame::_weaponsData);
    }
};
} // namespace Ostrevan

namespace Modules::Store {
struct LevelReflection {
    static void Register(engine::Registry& r) {
        // Initialize::Start looks for this component on its own object after a version change, so
        // a scene file has to place the two on the same object.
        r.Component<ReWriteWeaponSave>("ReWriteWeaponSave").Field("_dataGame", &ReWriteWeaponSave::_dataGame);
    }
};
} // namespace Modules::Store

namespace Zentrik {

// Reaches the private members of the Zentrik classes. To let files set a further member, add a
// Field entry here; a class with private fields also needs the friend declaration.
struct LevelReflection {
    static void Register(engine::Registry& r) {
        // The lookup lets this run after some other registration of LevelType without adding the
        // enumeration twice. It stands ahead of Level, whose _typeLevel has this type; the word
        // "Boss" in a file stands for the value 2.
        if (!r.FindEnum(typeid(Ostrevan::LevelType)))
            r.Enum<Ostrevan::LevelType>("LevelType")
                .Value("Normal", Ostrevan::LevelType::Normal)
                .Value("Bonus", Ostrevan::LevelType::Bonus)
                .Value("Boss", Ostrevan::LevelType::Boss);
        // _idWeapon and _weaponSwapped are left out because they are run-time state, which
        // OnEnable and RestoreWeapon manage.
        r.Component<Level>("Level").Field("_typeLevel", &Level::_typeLevel);
        r.Component<GameManager>("GameManager").Field("_skins", &GameManager::_skins);
        r.Component<ProgressLoading>("ProgressLoading")
            .Field("_approximatelyTimeLoad", &ProgressLoading::_approximatelyTimeLoad)
            .Field("_maxLoad", &ProgressLoading::_maxLoad)
            .Field("_image", &ProgressLoading::_image)
            .Field("_parentCanvas", &ProgressLoading::_parentCanvas)
            .Field("_privacyPolicy", &ProgressLoading::_privacyPolicy);
        r.Component<TapToPlay>("TapToPlay");
        r.Component<TapToContinue>("TapToContinue");
        r.Component<TapToRestart>("TapToRestart")

            .Field("_delayHadeGame", &TapToRestart::_delayHadeGame)
            .Field("_back", &TapToRestart::_back)
            .Field("_textTheEnd", &TapToRestart::_textTheEnd);
        r.Component<RefreshLevel>("RefreshLevel");
        r.Component<RestartLevel>("RestartLevel");
        r.Component<LevelText>("LevelText").Field("_textLevel", &LevelText::_textLevel);
        // Only the two concrete debug buttons are registered. Their base, PathDebugButton, has a
        // pure virtual EventName, so no object of it can be created.
        r.Component<AddEnemySpawn>("AddEnemySpawn");
        r.Component<NextPointSpawn>("NextPointSpawn");
        // _speedFill is not bound, so a file cannot change the pace and it stays at kSpeedFill.
        // The counters and the fill are left out too, as Init and the events set them.
        r.Component<LevelProgressBar>("LevelProgressBar")
            .Field("_imageProgressbar", &LevelProgressBar::_imageProgressbar)
            .Field("_prevLevel", &LevelProgressBar::_prevLevel)
            .Field("_nextLevel", &LevelProgressBar::_nextLevel);
        r.Component<CameraManager>("CameraManager")
            .Field("_curveSpeed", &CameraManager::_curveSpeed)
            .Field("_target", &CameraManager::_target)
            .Field("_anim", &CameraManager::_anim)
            .Field("_confettyFX", &CameraManager::_confettyFX)
            .Field("_camera", &CameraManager::_camera);
        // The string is what files depend on, the pointer what the code depends on: a member can
        // be renamed freely if its string stays the same, while changing a string breaks the files
        // that use it.
        r.Component<GameSceneManager>("GameSceneManager")
            .Field("_mainCamera", &GameSceneManager::_mainCamera)
            .Field("_cameraManager", &GameSceneManager::_cameraManager)
            .Field("_sceneLight", &GameSceneManager::_sceneLight)
            .Field("firstListLevels", &GameSceneManager::firstListLevels)
            .Field("availableLevels", &GameSceneManager::availableLevels)
            .Field("availableLevelsBoss", &GameSceneManager::availableLevelsBoss)
            .Field("textModeNameTemplate", &GameSceneManager::textModeNameTemplate)
            .Field("levelText", &GameSceneManager::levelText)
            .Field("tapToNextButton", &GameSceneManager::tapToNextButton);
        // Adds the TypeMaterial enumeration and the Palitra record, which LoadPalitra looks up by
        // type; without this call on the same registry, each palette load would fail.
        RegisterPalitraTypes(r);
        r.Component<PalitraManager>("PalitraManager")
            .Field("_palitraBonus", &PalitraManager::_palitraBonus)
            .Field("_allPalitra", &PalitraManager::_allPalitra);
        r.Component<Coloring>("Coloring").Field("_typeMaterial", &Coloring::_typeMaterial);
        r.Component<ColoringMesh>("ColoringMesh").Field("_typeMaterial", &ColoringMesh::_typeMaterial);
        r.Component<Environment>("Environment")
            .Field("_environment", &Environment::_environment)
            .Field("_fogStart", &Environment::_fogStart)
            .Field("_fogEnd", &Environment::_fogEnd);
        r.Component<FloorPalitra>("FloorPalitra");
    }
};

void RegisterLevelTypes(engine::Registry& registry) {
    Ostrevan::RegisterBannerControllerTypes(registry);
    Ostrevan::LevelReflection::Register(registry);
    // This component has no fields to bind, so it needs no reflection struct and is registered
    // directly.
    registry.Component<Modules::UI::BackToPreviousPanel>("BackToPreviousPanel");
    Modules::Store::LevelReflection::Register(registry);
    // The unqualified name means the struct of this namespace; the other two need their full
    // names.
    LevelReflection::Register(registry);
    MyUtilites::RegisterAdaptiveQualityTypes(registry);
    Ostrevan::RegisterProgressBarTypes(registry);
}

} // namespace Zentrik
