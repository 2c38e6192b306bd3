/*
 * Tests a string-keyed event bus that is a component in the test's own world but is used through
 * static calls. A typical test creates the bus, subscribes Listener methods or keyed lambdas,
 * emits, and compares one shared log with the exact sequence of calls it expects. The bus must
 * exist before anything subscribes or emits, and it goes when its game object goes. The cases
 * cover order, payload types, changes made in the middle of an emit, dead owners, exceptions and a
 * second bus. The last test needs no bus and checks the catalogue of event names.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"

using MyUtilites::EventData;
using MyUtilites::EventManager;
using MyUtilites::MissingEventManagerExeption;

namespace {

// Compared character by character with what(), so the wording of the exception cannot change
// without this text.
constexpr const char* kMissingBusMessage = "EventManager should be added to the LoadingScene before to start using it";

// A subscriber that writes "<tag>" (or "<tag>:<int payload>") to a shared log.
class Listener : public engine::Behaviour {
public:
    // Must run before the first event arrives, because the handlers write through _log, which is
    // null until then. The log is borrowed, not owned.
    void Bind(std::string tag, std::vector<std::string>* log) {
        _tag = std::move(tag);
        _log = log;
    }
    // Only an int payload shows in the log: tag "a" with 2 gives "a:2", while a float, a bool, an
    // object or no payload gives plain "a".
    void OnEvent(const EventData& data) { _log->push_back(data.IsInt() ? _tag + ":" + std::to_string(data.AsInt()) : _tag); }
    void OnPing() { _log->push_back(_tag + ".ping"); }

private:
    std::string _tag;
    std::vector<std::string>* _log = nullptr;
};

class EventManagerTest : public ::testing::Test {
protected:
    // An empty function removes the observer. It is set through a static call, so one left in
    // place could run in the next test with references to locals that are gone.
    void TearDown() override { EventManager::SetEmitObserver({}); }

    EventManager* CreateBus(const std::string& name = "EventManager") {
        return world.CreateGameObject(name)->AddComponent<EventManager>();
    }
    Listener* CreateListener(const std::string& tag) {
        auto* listener = world.CreateGameObject(tag)->AddComponent<Listener>();
        listener->Bind(tag, &log);
        return listener;
    }
    // Subscribes a keyed lambda that logs its tag and then runs body.
    void Listen(const char* eventName, const std::string& tag, std::function<void()> body = {}) {
        // The key pairs the fixture's address with the number of lambdas added so far, so the
        // first gets 0, the second 1, and no two calls of Listen within a test share a key.
        EventManager::StartListening(eventName, engine::ListenerKey::Tagged(this, static_cast<int>(keys.size())),
                                     [this, tag, body](const EventData&) {
                                         // The tag is logged before body runs, so a nested emit or
                                         // a throw inside body comes after the listener's own
                                         // entry.
                                         log.push_back(tag);
                                         if (body) body();
                                     });
        // Only the size of keys is used; growing it here is what makes the next key different.
        keys.push_back(tag);
    }

    engine::World world;
    std::vector<std::string> log;
    std::vector<std::string> keys;
};

TEST_F(EventManagerTest, ListenersRunAtOnceInSubscriptionOrderWithThePayload) {
    CreateBus();
    EventManager::EmitEvent("NOBODY_LISTENS", 3);  // no list for the name: nothing happens

    for (const char* tag : {"a", "b", "c"}) {
        Listener* l = CreateListener(tag);
        EventManager::StartListening(MyUtilites::EventNames::ACTIVATED_SPAWN_POINT, l, &Listener::OnEvent);
    }
    // All three share the method but differ in target, so they are separate listeners, and the log
    // shows them in the order they subscribed.
    EventManager::EmitEvent(MyUtilites::EventNames::ACTIVATED_SPAWN_POINT, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b:2", "c:2"}));

    // Names are exact and case-sensitive.
    log.clear();
    EventManager::EmitEvent("activated_spawn_point", 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, PayloadKeepsItsExactType) {
    auto* owner = world.CreateGameObject("level")->AddComponent<Listener>();
    EXPECT_TRUE(EventData().IsNone());
    // A null pointer counts as no payload at all, the same as a default EventData.
    EXPECT_TRUE(EventData(nullptr).IsNone());
    EXPECT_EQ(EventData(7).AsInt(), 7);
    EXPECT_FLOAT_EQ(EventData(1.5f).AsFloat(), 1.5f);
    EXPECT_TRUE(EventData(true).AsBool());
    EXPECT_EQ(EventData(owner).AsObject<Listener>(), owner);
    // An object of another type reads as null instead of throwing, unlike the value getters below.
    EXPECT_EQ(EventData(owner).AsObject<EventManager>(), nullptr);
    // A listener reading the wrong type fails, as a wrong cast would.
    EXPECT_THROW(EventData(1.5f).AsInt(), std::logic_error);
    // Not even int to float is converted: the emitter's argument type must match the getter, so an
    // event read with AsFloat has to be sent 1.0f and not 1.
    EXPECT_THROW(EventData(1).AsFloat(), std::logic_error);
    EXPECT_THROW(EventData().AsBool(), std::logic_error);

    EventData held(owner);
    world.Destroy(owner->gameObject());
    // The flush completes the destruction, so held is read after its object is really gone. It
    // then counts as empty and hands out no dangling pointer.
    world.FlushDestructions();
    EXPECT_TRUE(held.IsNone());
    EXPECT_EQ(held.AsObject<Listener>(), nullptr);
}

TEST_F(EventManagerTest, DoubleSubscriptionRunsTwiceAndOneStopRemovesBoth) {
    CreateBus();
    Listener* a = CreateListener("a");
    Listener* b = CreateListener("b");
    EventManager::StartListening("WIN", a, &Listener::OnEvent);
    EventManager::StartListening("WIN", b, &Listener::OnEvent);
    EventManager::StartListening("WIN", a, &Listener::OnEvent);
    // The list is now a, b, a, a.ping. A listener is identified by its target together with its
    // method, and duplicates are kept.
    EventManager::StartListening("WIN", a, &Listener::OnPing);  // same target, other method: another listener

    EventManager::EmitEvent("WIN");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "a.ping"}));

    log.clear();
    // One stop removes both entries of a with OnEvent; b and a.ping keep their relative order.
    EventManager::StopListening("WIN", a, &Listener::OnEvent);
    EventManager::StopListening("WIN", b, &Listener::OnPing);   // never added: nothing
    EventManager::StopListening("NO_LIST", a, &Listener::OnEvent);
    EventManager::EmitEvent("WIN");
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a.ping"}));
}

TEST_F(EventManagerTest, ListenerSetIsFixedWhenTheEmitStarts) {
    CreateBus();
    Listener* removed = CreateListener("removed");
    Listener* added = CreateListener("added");
    // Runs first in the emit and changes the list while it is being walked, adding one listener
    // and removing another that is still waiting for its turn.
    Listen("TAP_TO_PLAY", "first", [&] {
        EventManager::StartListening("TAP_TO_PLAY", added, &Listener::OnEvent);
        EventManager::StopListening("TAP_TO_PLAY", removed, &Listener::OnEvent);
    });
    EventManager::StartListening("TAP_TO_PLAY", removed, &Listener::OnEvent);

    EventManager::EmitEvent("TAP_TO_PLAY");
    // The emit started with first and removed, so removed is still called and added has to wait
    // for the next emit.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "removed"}));

    log.clear();
    EventManager::EmitEvent("TAP_TO_PLAY");
    // The lambda subscribes added a second time during this emit, but that entry also waits, so
    // the log holds added only once.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST_F(EventManagerTest, ListenersOfDestroyedOwnersAreSkipped) {
    CreateBus();
    Listener* gone = CreateListener("gone");
    Listener* killedMidEmit = CreateListener("killedMidEmit");
    Listener* stays = CreateListener("stays");
    // Subscribed first so that it runs before its victim. DestroyImmediate takes effect inside the
    // emit, which tests the check made just before each call.
    Listen("DEFEATE", "killer", [&] { world.DestroyImmediate(killedMidEmit->gameObject()); });
    EventManager::StartListening("DEFEATE", gone, &Listener::OnEvent);
    EventManager::StartListening("DEFEATE", killedMidEmit, &Listener::OnEvent);
    EventManager::StartListening("DEFEATE", stays, &Listener::OnEvent);

    world.Destroy(gone->gameObject());
    world.Step(0.02f);
    EXPECT_NO_THROW(EventManager::EmitEvent("DEFEATE"));
    // One owner died before the emit and one during it, and neither is called. This differs from a
    // listener that was merely unsubscribed mid-emit, which still runs.
    EXPECT_EQ(log, (std::vector<std::string>{"killer", "stays"}));
}

TEST_F(EventManagerTest, UsingTheBusBeforeItExistsRaisesExceptStopping) {
    Listener* l = CreateListener("l");
    // Checks both the exception's type and its text. An exception of another type is not caught
    // here and fails the test by leaving it.
    auto expectMissing = [](const std::function<void()>& use) {
        try {
            use();
            ADD_FAILURE() << "no exception";
        } catch (const MissingEventManagerExeption& e) {
            EXPECT_STREQ(e.what(), kMissingBusMessage);
        }
    };
    expectMissing([&] { EventManager::StartListening("WIN", l, &Listener::OnEvent); });
    expectMissing([] { EventManager::EmitEvent("WIN"); });
    expectMissing([] { EventManager::Instance(); });
    // Stopping is the one call that tolerates a missing bus, so an owner can unsubscribe without
    // knowing whether the bus is still there.
    EXPECT_NO_THROW(EventManager::StopListening("WIN", l, &Listener::OnEvent));

    // Once the bus object is destroyed the bus is missing again.
    EventManager* bus = CreateBus();
    EventManager::StartListening("WIN", l, &Listener::OnEvent);
    EXPECT_EQ(&EventManager::Instance(), bus);
    world.Destroy(bus->gameObject());
    world.Step(0.02f);
    expectMissing([] { EventManager::EmitEvent("WIN"); });
    EXPECT_NO_THROW(EventManager::StopListening("WIN", l, &Listener::OnEvent));
    EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, SecondBusDestroysItsObjectAtOnceAndTheFirstKeepsItsListeners) {
    EventManager* first = CreateBus("first");
    // The bus moves its object to the scene that is kept over scene loads, so subscriptions are
    // not lost with a level.
    EXPECT_EQ(first->gameObject()->sceneHandle(), engine::World::kDontDestroyOnLoadScene);
    Listener* l = CreateListener("l");
    EventManager::StartListening("LEVEL_RESTART", l, &Listener::OnEvent);

    engine::GameObject* duplicateObject = world.CreateGameObject("second");
    // The Ref turns false once its object is destroyed, which the raw pointer could not show.
    engine::Ref<engine::GameObject> duplicate = duplicateObject;
    // The returned component is not kept: it and its object are already destroyed when this call
    // comes back.
    duplicateObject->AddComponent<EventManager>();
    EXPECT_FALSE(duplicate) << "the duplicate must go before the frame ends";
    EXPECT_EQ(&EventManager::Instance(), first);

    world.Step(0.02f);
    EventManager::EmitEvent("LEVEL_RESTART");
    EXPECT_EQ(log, (std::vector<std::string>{"l"}));
}

TEST_F(EventManagerTest, NestedEmitsRunInlineBeforeTheOuterEmitGoesOn) {
    CreateBus();
    Listen("MISSION_END", "outer1", [] { EventManager::EmitEvent("WIN"); });
    Listen("MISSION_END", "outer2");
    Listen("WIN", "inner", [] { EventManager::EmitEvent("LEVEL_NEXT"); });
    Listen("LEVEL_NEXT", "innermost");

    EventManager::EmitEvent("MISSION_END");
    // Emits go depth first: outer1 emits WIN, inner emits LEVEL_NEXT, innermost returns, and only
    // then does outer2 get its turn.
    EXPECT_EQ(log, (std::vector<std::string>{"outer1", "inner", "innermost", "outer2"}));
}

TEST_F(EventManagerTest, ThrowingListenerEndsTheEmitAndReachesTheEmitter) {
    CreateBus();
    Listen("CASH_ADD", "a");
    Listen("CASH_ADD", "b", [] { throw std::runtime_error("listener failed"); });
    Listen("CASH_ADD", "c");

    EXPECT_THROW(EventManager::EmitEvent("CASH_ADD", 2.0f), std::runtime_error);
    // b logged its tag before throwing, and c is never reached, because the exception leaves
    // EmitEvent straight away.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    // The list is untouched: the next emit fails the same way.
    log.clear();
    EXPECT_THROW(EventManager::EmitEvent("CASH_ADD", 2.0f), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventManagerTest, KeyedListenersAreRemovedByTheirKey) {
    CreateBus();
    int calls = 0;
    // The address of calls serves only as an identity; together with the number 7 it forms the
    // key.
    const auto key = engine::ListenerKey::Tagged(&calls, 7);
    EventManager::StartListening("ON_SHOT", key, [&](const EventData&) { ++calls; });
    EventManager::StartListening("ON_SHOT", key, [&](const EventData&) { ++calls; });
    EventManager::EmitEvent("ON_SHOT");
    EXPECT_EQ(calls, 2);
    // Same address but number 8, so it matches nothing. The next stop, with 7, removes both
    // entries added under that key.
    EventManager::StopListening("ON_SHOT", engine::ListenerKey::Tagged(&calls, 8));
    EventManager::StopListening("ON_SHOT", key);
    EventManager::EmitEvent("ON_SHOT");
    EXPECT_EQ(calls, 2);
}

TEST_F(EventManagerTest, ObserverSeesEveryEmitOfALiveBus) {
    CreateBus();
    std::vector<std::string> seen;
    EventManager::SetEmitObserver([&](const std::string& name, const EventData& data) {
        seen.push_back(data.IsFloat() ? name + ":" + std::to_string(data.AsFloat()) : name);
    });
    Listen("TAP_TO_PLAY", "tap", [] { EventManager::EmitEvent("CHANGE_TIME_SCALE", 0.5f); });
    EventManager::EmitEvent("TAP_TO_PLAY");
    EventManager::EmitEvent("LEVEL_NEXT");  // heard by nobody, still seen
    // The outer name stands before the nested one, so the observer is told before the listeners
    // run. to_string writes a float with six decimals, hence 0.500000.
    EXPECT_EQ(seen, (std::vector<std::string>{"TAP_TO_PLAY", "CHANGE_TIME_SCALE:0.500000", "LEVEL_NEXT"}));

    EventManager::SetEmitObserver({});
    EventManager::EmitEvent("WIN");
    EXPECT_EQ(seen.size(), 3u);
}

TEST(EventNamesTest, CatalogueHasThirtySixDistinctNamesWithTheirOwnSpellings) {
    const auto& all = MyUtilites::EventNames::All;
    EXPECT_EQ(all.size(), 36u);
    // The set drops duplicates, so 36 entries here as well as in the list prove that no name
    // occurs twice.
    std::set<std::string> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), 36u);
    // The bus compares names exactly, so these spellings must stay as they are; a respelled name
    // would be a different event.
    for (const char* name : {"DEFEATE", "SHOW_MANUEL_AIM", "SHOW_MANUEL_CONTROLL", "HIDE_MANUAL_CONTROLL",
                             "COLORING_OBJ_ONENABLE", "COLORING_OBJ_DISABLE", "SET_CONTROLL_PLAYER",
                             "UPDATE_TEXT_CURRENT_SPAWN_POINT", "PLAYER_NEXT_POINT_SPAWN", "LEVEL_DID_LOAD"})
        EXPECT_EQ(unique.count(name), 1u) << name;
    for (const std::string& name : unique) {
        EXPECT_FALSE(name.empty());
        for (char c : name) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == '_') << name;
    }
}

} // namespace
