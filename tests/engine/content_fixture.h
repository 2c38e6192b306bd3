// Shared by the content tests: component and step types with fields of every kind, their registration, a
// lifecycle recorder, and a temporary assets folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset_file.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/runtime/world.h"

namespace content_test {

using namespace engine;

// Every lifecycle call of the test components, as "<object>.<call>".
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

enum class Kind { Zero = 0, One = 1, Five = 5 };

struct Reward {
    int _coins = 0;
    std::string _label;
};

// A record that nests itself, to show deep values are refused rather than followed.
struct Node {
    int _value = 0;
    std::vector<Node> _children;
};

class IStep {
public:
    virtual ~IStep() = default;
    virtual std::string Describe() const = 0;
};

class WaitStep : public IStep {
public:
    float _time = 0.0f;
    std::string Describe() const override { return "Wait " + std::to_string(_time); }
};

class ActivateStep : public IStep {
public:
    Ref<GameObject> _target;
    bool _state = true;
    std::string Describe() const override { return std::string("Activate ") + (_target ? _target->name() : "null"); }
};

// An abstract component base, referenced by fields through dynamic_cast.
class Damageable : public Behaviour {
public:
    virtual int Armor() const = 0;
};

class Enemy : public Damageable {
public:
    int _armor = 0;
    int Armor() const override { return _armor; }
};

// A component without an enabled switch.
class Marker : public Component {
public:
    int _mark = 0;
};

// Fields of every kind; records its lifecycle with what its references hold at Awake.
class Probe : public Behaviour {
public:
    void Awake() override {
        Calls().push_back(gameObject()->name() + ".Awake(" + std::to_string(_int) + "," +
                          (_object ? _object->name() : "null") + ")");
    }
    void OnEnable() override { Calls().push_back(gameObject()->name() + ".OnEnable"); }
    void OnDestroy() override { Calls().push_back(gameObject()->name() + ".OnDestroy"); }

    bool _bool = false;
    int _int = 0;
    unsigned char _byte = 0;
    float _float = 0.0f;
    double _double = 0.0;
    std::string _string;
    Kind _kind = Kind::Zero;
    Vector3 _vector{0.0f};
    Quaternion _rotation = Math::Identity();
    Color _color;
    std::vector<int> _ints;
    std::vector<std::string> _strings;
    Ref<GameObject> _object;
    std::vector<Ref<GameObject>> _objects;
    Ref<Probe> _probe;
    Ref<Damageable> _damageable;
    AssetRef _asset;
    TemplateRef _template;
    std::unique_ptr<IStep> _step;
    std::vector<std::unique_ptr<IStep>> _steps;
    Reward _reward;
    std::vector<Reward> _rewards;
};

// A base registered on its own, and a type that reaches it at a non-zero offset.
class Panel : public Behaviour {
public:
    int _id = -1;
};

struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};

class WinPanel : public Padding, public Panel {
public:
    int _bonus = 0;
};

// Keeps its object across scene loads, as the singletons of the game do.
class Keeper : public Behaviour {
public:
    void Awake() override {
        Calls().push_back(gameObject()->name() + ".Awake");
        DontDestroyOnLoad(gameObject());
    }
    void OnDestroy() override { Calls().push_back(gameObject()->name() + ".OnDestroy"); }
};

struct CoreReflection {
    static void Register(Registry& r) {
        RegisterEngineTypes(r);
        r.Enum<Kind>("Kind").Value("Zero", Kind::Zero).Value("One", Kind::One).Value("Five", Kind::Five);
        r.Struct<Reward>("Reward").Field("_coins", &Reward::_coins).Field("_label", &Reward::_label);
        r.Struct<Node>("Node").Field("_value", &Node::_value).Field("_children", &Node::_children);
        r.Polymorphic<IStep, WaitStep>("Wait").Field("_time", &WaitStep::_time);
        r.Polymorphic<IStep, ActivateStep>("Activate")
            .Field("_target", &ActivateStep::_target)
            .Field("_state", &ActivateStep::_state);
        r.Component<Enemy>("Enemy").Field("_armor", &Enemy::_armor);
        r.Component<Marker>("Marker").Field("_mark", &Marker::_mark);
        r.Component<Keeper>("Keeper");
        r.Component<Probe>("Probe")
            .Field("_bool", &Probe::_bool)
            .Field("_int", &Probe::_int)
            .Field("_byte", &Probe::_byte)
            .Field("_float", &Probe::_float)
            .Field("_double", &Probe::_double)
            .Field("_string", &Probe::_string)
            .Field("_kind", &Probe::_kind)
            .Field("_vector", &Probe::_vector)
            .Field("_rotation", &Probe::_rotation)
            .Field("_color", &Probe::_color)
            .Field("_ints", &Probe::_ints)
            .Field("_strings", &Probe::_strings)
            .Field("_object", &Probe::_object)
            .Field("_objects", &Probe::_objects)
            .Field("_probe", &Probe::_probe)
            .Field("_damageable", &Probe::_damageable)
            .Field("_asset", &Probe::_asset)
            .Field("_template", &Probe::_template)
            .Field("_step", &Probe::_step)
            .Field("_steps", &Probe::_steps)
            .Field("_reward", &Probe::_reward)
            .Field("_rewards", &Probe::_rewards);
        r.Component<Panel>("Panel").Field("_id", &Panel::_id);
        r.Component<WinPanel>("WinPanel").Base<Panel>().Field("_bonus", &WinPanel::_bonus);
    }
};

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempAssets {
public:
    TempAssets() {
        static std::atomic<int> counter{0};
        _root = (std::filesystem::temp_directory_path() /
                 ("zentrik_assets_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
                    .string();
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::string& root() const { return _root; }
    void Write(const std::string& path, const std::string& text) const {
        auto file = std::filesystem::path(_root) / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::string _root;
};

// The text with every `from` replaced by `to`: placeholders in expected messages.
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Steps frames until done() holds; the workers of asynchronous loads get a little real time between frames.
// Bounded, so a load that never completes fails the test instead of hanging it.
inline bool StepUntil(World& world, const std::function<bool()>& done, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        world.Step(0.02f);
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace content_test
