#include "app/run_log.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/level/game_events.h"
#include "game/services/ad_stand_in_view.h"
#include "game/services/purchase_stand_in_view.h"

namespace Zentrik {
namespace {

// Only the address matters: it makes the key by which the destructor finds the handlers. There is
// one per program, not one per RunLog, so keep a single log alive at a time; two would share the
// key, and the first to go would remove the handlers of both.
int runLogTag = 0;
engine::ListenerKey RunLogKey() { return engine::ListenerKey::Tagged(&runLogTag); }

nlohmann::ordered_json Payload(const MyUtilites::EventData& data) {
    if (data.IsInt()) return data.AsInt();
    if (data.IsFloat()) return data.AsFloat();
    if (data.IsBool()) return data.AsBool();
    if (auto* object = data.AsObject<engine::Object>()) {
        std::string name;
        // A game object gives its own name, a component that of the game object it sits on.
        // Another kind of object, or a component without a game object, is written as
        // {"object":""}.
        if (auto* go = dynamic_cast<engine::GameObject*>(object))
            name = go->name();
        else if (auto* c = dynamic_cast<engine::Component*>(object); c && c->gameObject())
            name = c->gameObject()->name();
        return nlohmann::ordered_json{{"object", name}};
    }
    return nullptr;
}

} // namespace

// An existing file is emptied. If the file cannot be opened nothing is hooked up, and main, seeing
// IsOpen() false, ends the run with status 1.
RunLog::RunLog(const std::string& path, const engine::World& world) : _out(path, std::ios::trunc), _world(world) {
    if (!_out.is_open()) return;
    MyUtilites::EventManager::SetEmitObserver([this](const std::string& name, const MyUtilites::EventData& data) {
        // ordered_json keeps keys in the order they are assigned, so frame and time lead the line;
        // plain nlohmann::json would sort the keys by name.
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
    // What a person was shown of the ad stand-in, and what they chose.
    Ostrevan::AdStandInView::Journal().AddKeyed(RunLogKey(),
                                                [this](const std::string& what, const std::string& detail) {
                                                    nlohmann::ordered_json line;
                                                    line["frame"] = _world.time().frameCount;
                                                    line["time"] = _world.time().time;
                                                    line["ad"] = what;
                                                    line[what == "prompt" ? "unit" : "choice"] = detail;
                                                    Write(line.dump());
                                                });
    // The purchase dialog a person was asked, and the answer.
    Zentrik::PurchaseStandInView::Journal().AddKeyed(RunLogKey(),
                                                     [this](const std::string& what, const std::string& detail) {
                                                         nlohmann::ordered_json line;
                                                         line["frame"] = _world.time().frameCount;
                                                         line["time"] = _world.time().time;
                                                         line["purchase"] = what;
                                                         // The kind of entry picks the key: a "prompt"
                                                         // carries its detail as the product, other entries
                                                         // as the choice.
                                                         line[what == "prompt" ? "product" : "choice"] = detail;
                                                         Write(line.dump());
                                                     });
}

bool RunLog::AttachHub() {
    // PlayFrames calls this after each step, so once the hub is attached the call ends here with
    // true and nothing is subscribed twice. Callbacks raised before the first successful call are
    // not logged.
    if (_hubAttached || !_out.is_open()) return _hubAttached;
    auto* hub = Ostrevan::GameEvents::Instance();
    if (!hub) return false;
    _hubAttached = true;
    using Ostrevan::LevelType;
    const auto key = RunLogKey();
    // Level types are logged as their integer values, so renumbering LevelType changes what the
    // args in a log mean.
    auto type = [](LevelType t) { return static_cast<int>(t); };
    // A callback added to this list also needs its RemoveAll in the destructor, because the
    // handler captures this.
    hub->OnGameStart.AddKeyed(key, [this, type](LevelType t) { WriteHub("OnGameStart", {type(t)}); });
    hub->OnGameStartTryGun.AddKeyed(key, [this] { WriteHub("OnGameStartTryGun", {}); });
    hub->OnGameWin.AddKeyed(key, [this, type](LevelType t) { WriteHub("OnGameWin", {type(t)}); });
    hub->OnGameOver.AddKeyed(key, [this](int reason) { WriteHub("OnGameOver", {reason}); });
    hub->OnRestoreGame.AddKeyed(key, [this] { WriteHub("OnRestoreGame", {}); });
    hub->OnLoseClosed.AddKeyed(key, [this] { WriteHub("OnLoseClosed", {}); });
    hub->OnSkipLevel.AddKeyed(key, [this] { WriteHub("OnSkipLevel", {}); });
    hub->OnWinClosed.AddKeyed(key, [this, type](bool equip, LevelType t) {
        WriteHub("OnWinClosed", {equip, type(t)});
    });
    hub->OnGiftClosed.AddKeyed(key, [this](bool open) { WriteHub("OnGiftClosed", {open}); });
    hub->OnSurpriseBoxClosed.AddKeyed(key, [this] { WriteHub("OnSurpriseBoxClosed", {}); });
    hub->OnChestsClosed.AddKeyed(key, [this] { WriteHub("OnChestsClosed", {}); });
    hub->OnTryGunBuyClose.AddKeyed(key, [this] { WriteHub("OnTryGunBuyClose", {}); });
    hub->OnReloadGame.AddKeyed(key, [this] { WriteHub("OnReloadGame", {}); });
    hub->OnLevelLoadAsync.AddKeyed(key, [this] { WriteHub("OnLevelLoadAsync", {}); });
    return true;
}

void RunLog::WriteHub(const char* name, nlohmann::ordered_json args) {
    nlohmann::ordered_json line;
    line["frame"] = _world.time().frameCount;
    line["time"] = _world.time().time;
    line["hub"] = name;
    // A braced list becomes a JSON array, so {type(t)} with value 0 arrives as [0]. Empty braces
    // make a null instead, which is turned into [] here so that args is an array for callbacks
    // without arguments too.
    line["args"] = args.is_null() ? nlohmann::ordered_json::array() : std::move(args);
    Write(line.dump());
}

RunLog::~RunLog() {
    if (!_out.is_open()) return;
    Ostrevan::AdStandInView::Journal().RemoveAll(RunLogKey());
    Zentrik::PurchaseStandInView::Journal().RemoveAll(RunLogKey());
    // The hub is looked up afresh, not remembered from AttachHub, because main calls
    // host.Shutdown() before the log is destroyed. With no hub there is nothing to unsubscribe
    // from.
    if (auto* hub = Ostrevan::GameEvents::Instance(); hub && _hubAttached) {
        const auto key = RunLogKey();
        hub->OnGameStart.RemoveAll(key);
        hub->OnGameStartTryGun.RemoveAll(key);
        hub->OnGameWin.RemoveAll(key);
        hub->OnGameOver.RemoveAll(key);
        hub->OnRestoreGame.RemoveAll(key);
        hub->OnLoseClosed.RemoveAll(key);
        hub->OnSkipLevel.RemoveAll(key);
        hub->OnWinClosed.RemoveAll(key);
        hub->OnGiftClosed.RemoveAll(key);
        hub->OnSurpriseBoxClosed.RemoveAll(key);
        hub->OnChestsClosed.RemoveAll(key);
        hub->OnTryGunBuyClose.RemoveAll(key);
        hub->OnReloadGame.RemoveAll(key);
        hub->OnLevelLoadAsync.RemoveAll(key);
    }
    MyUtilites::EventManager::SetEmitObserver(nullptr);
    Modules::UI::UI::SetOpenObserver(nullptr);
}

void RunLog::Write(const std::string& json) {
    // dump() without an indent emits no line breaks and escapes those inside strings, so one
    // record stays one line. The flush hands it to the system at once, at the cost of a write per
    // event.
    _out << json << '\n';
    _out.flush();
}

} // namespace Zentrik
