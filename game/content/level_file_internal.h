// Internal to the level compiler (level_file.cpp, level_file_pieces.cpp): its JSON readers and its state. Nothing
// else includes this; the public face is level_file.h.
#pragma once

#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_file.h"
#include "engine/assets/registry.h"
#include "engine/math/math.h"
#include "game/content/level_file.h"

namespace Zentrik::level_file {

using engine::Vector3;
using nlohmann::json;

inline constexpr int kMinStations = 2;
inline constexpr int kMaxStations = 5;
inline constexpr const char* kLayersFile = "project/layers.json";
inline constexpr const char* kFloorLayer = "FLOOR";
// The figure every hostage of a level is made from.
inline constexpr const char* kHostageTemplate = "enemies/hostage.json";
// Every id the compiler makes has a dot, and the rig's ids get this prefix (a hostage's "hostage.<its id>."), so
// none can meet an author's id.
inline constexpr const char* kRigIdPrefix = "rig.";
inline constexpr const char* kHostageIdPrefix = "hostage.";
// The ids of stage prop i get "stage.<i>." for the same reason.
inline constexpr const char* kStageIdPrefix = "stage.";

std::string Quoted(std::string_view s);
// A JSON pointer one step deeper.
std::string Join(const std::string& path, std::string_view key);
std::string Join(const std::string& path, size_t index);
// "a number", "a string"... for messages.
std::string KindOf(const json& v);
std::string Number(double v);
json Vec(const Vector3& v);
// A reference as a field holds it.
json RefTo(const std::string& id);

// Allowed values of a number.
struct Range {
    double lo = -HUGE_VAL;
    bool loOpen = false;
    double hi = HUGE_VAL;
    bool hiOpen = false;

    static Range AtLeast(double lo) { return {lo, false, HUGE_VAL, false}; }
    static Range Above(double lo) { return {lo, true, HUGE_VAL, false}; }
    static Range AboveUpTo(double lo, double hi) { return {lo, true, hi, false}; }
    // A duration in seconds: at least 0 and at most kMaxDurationSeconds.
    static Range Seconds();

    bool Holds(double v) const {
        if (loOpen ? v <= lo : v < lo) return false;
        if (hiOpen ? v >= hi : v > hi) return false;
        return true;
    }
    std::string Describe() const {
        std::string s;
        if (lo != -HUGE_VAL) s = std::string(loOpen ? "above " : "at least ") + Number(lo);
        if (hi != HUGE_VAL) s += (s.empty() ? "" : " and ") + std::string(hiOpen ? "below " : "at most ") + Number(hi);
        return s;
    }
};

// The longest wait a level may give (win delay, station pause, enemy delay, a Wait step): longer ones are typing
// mistakes that would leave the player standing.
inline constexpr double kMaxDurationSeconds = 60.0;
inline Range Range::Seconds() { return {0.0, false, kMaxDurationSeconds, false}; }

// Every enemy needs a floor under it: one whose collider a ray down from this high above the enemy's feet (about
// its hips) meets within kFloorReach.
inline constexpr float kHipsAboveFeet = 1.0f;
inline constexpr float kFloorReach = 10.0f;

// A floor piece with a collider, as the box that bounds its shape.
struct FloorBox {
    Vector3 center{0.0f};
    engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 halfSize{0.5f};
};

// One spawn of a station as the file gives it, its enemy and its patrol.
struct Spawn {
    Vector3 position{0.0f};
    float rotationY = 0.0f;
    std::string enemy = kDefaultEnemy;
    std::optional<float> delay;
    std::optional<std::string> target;
    bool patrols = false;
    bool loop = false;
    bool aggre = true;
    std::vector<Vector3> waypoints;
};

// Reads one level document and builds its template; the first fault ends the work and names its JSON path.
class LevelCompiler {
public:
    LevelCompiler(const json& document, const engine::ImportSource& source) : _doc(document), _source(source) {}

    bool Compile(json& out);
    const std::string& error() const { return _error; }

private:
    bool Fail(const std::string& path, const std::string& message) {
        if (_error.empty()) _error = (path.empty() ? "" : path + ": ") + message;
        return false;
    }

    // value must be an object whose keys are all in keys.
    bool Keys(const json& value, const std::string& path, std::initializer_list<std::string_view> keys) {
        if (!value.is_object()) return Fail(path, "expected an object, got " + KindOf(value));
        for (auto it = value.begin(); it != value.end(); ++it) {
            bool known = false;
            for (std::string_view k : keys) known = known || it.key() == k;
            if (!known) return Fail(Join(path, it.key()), "unknown key " + Quoted(it.key()));
        }
        return true;
    }

    static const json* Member(const json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    bool ReadFloat(const json& object, const char* key, const std::string& path, float& out, const Range& range,
                   bool required = false) {
        const json* v = Member(object, key);
        std::string at = Join(path, key);
        if (!v) return required ? Fail(at, "missing") : true;
        if (!v->is_number()) return Fail(at, "expected a number, got " + KindOf(*v));
        double d = v->get<double>();
        if (!range.Holds(d)) return Fail(at, Number(d) + " is out of range: it must be " + range.Describe());
        out = static_cast<float>(d);
        return true;
    }

    bool ReadVector(const json& value, const std::string& path, Vector3& out) {
        if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
            !value[2].is_number())
            return Fail(path, "expected a point [x, y, z], got " + (value.is_array() ? value.dump() : KindOf(value)));
        out = Vector3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
        return true;
    }

    bool ReadVector(const json& object, const char* key, const std::string& path, Vector3& out, bool required) {
        const json* v = Member(object, key);
        if (!v) return required ? Fail(Join(path, key), "missing") : true;
        return ReadVector(*v, Join(path, key), out);
    }

    bool ReadString(const json& object, const char* key, const std::string& path, std::string& out,
                    bool required = false) {
        const json* v = Member(object, key);
        std::string at = Join(path, key);
        if (!v) return required ? Fail(at, "missing") : true;
        if (!v->is_string()) return Fail(at, "expected a string, got " + KindOf(*v));
        out = v->get<std::string>();
        return true;
    }

    bool ReadBool(const json& object, const char* key, const std::string& path, bool& out) {
        const json* v = Member(object, key);
        if (!v) return true;
        if (!v->is_boolean()) return Fail(Join(path, key), "expected true or false, got " + KindOf(*v));
        out = v->get<bool>();
        return true;
    }

    // An array member; absent reads as empty unless required.
    const json* ReadArray(const json& object, const char* key, const std::string& path, bool required = false) {
        static const json empty = json::array();
        const json* v = Member(object, key);
        if (!v) {
            if (required) Fail(Join(path, key), "missing");
            return required ? nullptr : &empty;
        }
        if (!v->is_array()) {
            Fail(Join(path, key), "expected an array, got " + KindOf(*v));
            return nullptr;
        }
        return v;
    }

    bool ReadStationIndex(const json& object, const char* key, const std::string& path, std::optional<int>& out) {
        const json* v = Member(object, key);
        if (!v) return true;
        std::string at = Join(path, key);
        if (!v->is_number_integer()) return Fail(at, "expected a station number, got " + KindOf(*v));
        long long n = v->get<long long>();
        if (n < 0 || n >= _stationCount)
            return Fail(at, "station " + std::to_string(n) + " does not exist (the level has stations 0.." +
                                std::to_string(_stationCount - 1) + ")");
        out = static_cast<int>(n);
        return true;
    }

    bool CheckAssetFile(const std::string& assetPath, const std::string& path, const char* what) {
        if (std::string why = engine::CheckAssetPath(assetPath); !why.empty())
            return Fail(path, std::string(what) + " " + Quoted(assetPath) + ": " + why);
        auto cached = _checkedFiles.find(assetPath);
        if (cached == _checkedFiles.end()) {
            json scratch;
            std::string why;
            engine::ReadAssetJson(_source.assetsRoot, assetPath, scratch, why);
            cached = _checkedFiles.emplace(assetPath, why).first;
        }
        if (!cached->second.empty()) return Fail(path, std::string(what) + " cannot be read: " + cached->second);
        return true;
    }

    bool ReadName(std::string& name);
    bool ReadType(int& type);
    bool ReadCurve(const json& object, const char* key, const std::string& path, const Range& values,
                   std::optional<json>& out);
    // The one root object of a template file (not a variant) the level splices in.
    bool ReadRoot(const std::string& file, const std::string& path, const char* what, json& root);
    bool ReadPlayer(const Vector3& start, json& rig);
    bool Layer(const char* name, const std::string& path, int& layer);
    bool NewId(const std::string& id, const std::string& path);
    bool ReadHostages(json& group);
    // The hostage template's root, read and checked once.
    bool HostageTemplate(const std::string& path, const json*& root);
    bool ReadStageProps(json& group);
    bool ReadPieces(const char* key, const char* label, json& group);
    // The pieces of one array at path into children; floors go on the "FLOOR" layer and count for the floor test.
    bool ReadPieceList(const json& pieces, const std::string& path, const char* label, bool floors,
                       bool colliderByDefault, json& children);
    // The decorative variants of "environment" under one object with its Environment.
    bool ReadEnvironment(json& group);
    // The "floorStripes" pieces under one object with its FloorPalitra.
    bool ReadFloorStripes(json& group);
    bool ReadPath(json& pathObject, std::vector<Vector3>& points);
    bool CheckAnchors(const std::vector<Vector3>& points, const std::string& path);
    bool ReadStation(const json& station, const std::string& path, int index, const Vector3& anchor, json& object,
                     std::vector<Spawn>& spawns);
    bool ReadSpawn(const json& spawn, const std::string& path, const Vector3& anchor, Spawn& out);
    // Whether a floor lies within kFloorReach below the hips of an enemy standing at feet.
    bool FloorUnder(const Vector3& feet) const;
    bool ReadStep(const json& step, const std::string& path, int station, size_t index, json& out);
    bool ReadFinish(json& finish);
    json PatrolTree(const std::vector<Vector3>& anchors, const std::vector<std::vector<Spawn>>& stations) const;

    const json& _doc;
    const engine::ImportSource& _source;
    std::string _error;
    std::map<std::string, std::string> _checkedFiles; // asset path -> why it cannot be read ("" when it can)
    std::set<std::string> _ids;                       // every id the file gives (pieces and hostages)
    std::set<std::string> _hostageIds;
    std::vector<json> _markers; // look targets given as points
    json _patrol;               // the patrol tree, when any enemy patrols
    int _stationCount = 0;
    json _layers;  // project/layers.json, read when a piece needs a layer
    json _hostage; // the hostage template's root, once read
    std::vector<FloorBox> _floors;
};

} // namespace Zentrik::level_file
