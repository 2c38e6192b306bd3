/*
 * Compiles a level document into an engine template in one pass, checking values as they are read.
 * Compile reads the floors, walls, props and hostages first, because they leave behind the ids and
 * floor boxes that spawns and steps are checked against. ReadPath then checks the points and walks
 * the stations, while ReadStation, ReadSpawn and ReadStep turn their parts into JSON and put look
 * markers aside in a member. The player rig and the finish come after it, and the root object is
 * assembled last. A reader that meets a fault returns false, and its caller passes that up at
 * once.
 */
#include "game/content/level_file.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/path/vertex_path.h"
#include "game/content/level_file_internal.h"

namespace Zentrik {
namespace level_file {

// Looks only at the first _stationCount anchors, so ReadPath must set that count and prove the
// point list long enough beforehand. A path may have more anchors than stations, and the later
// ones go unchecked.
bool LevelCompiler::CheckAnchors(const std::vector<Vector3>& points, const std::string& path) {
    // The path driver finds each station by scanning the sampled path from its start: the first distance whose
    // point lies within the tolerance of the anchor. A station it cannot find, or finds before the one ahead of
    // it, would leave the player standing or walking backwards.
    engine::VertexPath sampled(points, false);
    // Starts below zero because station 0 is normally found at distance 0: the test 0 <= -1 is
    // false, so the first anchor passes.
    float previous = -1.0f;
    for (int i = 0; i < _stationCount; ++i) {
        const Vector3& anchor = points[static_cast<size_t>(3 * i)];
        std::optional<float> found;
        for (int k = 0;; ++k) {
            // Multiplying k by the step, rather than adding the step up, keeps rounding errors
            // from growing along a long path. On a straight path with an anchor 5 m along, the
            // scan stops near 4.9, not at 5.
            float d = static_cast<float>(k) * kAnchorScanStep;
            // The end distance itself is not sampled. On a path 10.02 long the last sample is at
            // about 10.0, still within 0.1 of an anchor at the end.
            if (d >= sampled.length()) break;
            if (glm::length(sampled.GetPointAtDistance(d) - anchor) <= kAnchorTolerance) {
                found = d;
                break;
            }
        }
        std::string at = Join(path, static_cast<size_t>(3 * i));
        if (!found)
            return Fail(at, "the sampled path never comes within " + Number(kAnchorTolerance) + " of anchor " +
                                std::to_string(i) + " (station " + std::to_string(i) + ")");
        // Equal distances fail as well, since two anchors closer than the tolerance can match the
        // same sample. So does an anchor beside an earlier stretch of the path, because its first
        // match lies there.
        if (*found <= previous)
            return Fail(at, "the path passes anchor " + std::to_string(i) + " at distance " + Number(*found) +
                                ", not after station " + std::to_string(i - 1) + " (" + Number(previous) +
                                "): the player would not walk on to it");
        previous = *found;
    }
    return true;
}

bool LevelCompiler::ReadSpawn(const json& spawn, const std::string& path, const Vector3& anchor, Spawn& out) {
    if (!Keys(spawn, path, {"position", "rotationY", "enemy", "delay", "target", "patrol"})) return false;
    if (!ReadVector(spawn, "position", path, out.position, true)) return false;
    if (!FloorUnder(out.position))
        return Fail(Join(path, "position"),
                    "no floor within " + Number(kFloorReach) +
                        " m below the enemy's hips: it would fall for ever (add one to floors)");
    // By default an enemy faces the point the player stops at.
    Vector3 toStation = anchor - out.position;
    // The angle runs from +z towards +x and ignores height: an enemy at (0, 0, 5) with the anchor
    // at the origin gets atan2(0, -5), which is 180 degrees. One straight above or below the
    // anchor has no direction to face and gets 0.
    out.rotationY =
        (toStation.x == 0.0f && toStation.z == 0.0f) ? 0.0f : glm::degrees(std::atan2(toStation.x, toStation.z));
    // Must follow the computed default, since ReadFloat leaves its output alone when the key is
    // absent.
    if (!ReadFloat(spawn, "rotationY", path, out.rotationY, Range{})) return false;
    if (!ReadString(spawn, "enemy", path, out.enemy)) return false;
    if (!CheckAssetFile(out.enemy, Join(path, "enemy"), "the enemy template")) return false;
    // delay stays empty when the key is absent, which lets ReadStation tell an explicit 0 from no
    // delay at all.
    if (Member(spawn, "delay")) {
        float delay = 0.0f;
        if (!ReadFloat(spawn, "delay", path, delay, Range::Seconds())) return false;
        out.delay = delay;
    }
    if (Member(spawn, "target")) {
        std::string target;
        if (!ReadString(spawn, "target", path, target)) return false;
        if (!_ids.count(target))
            return Fail(Join(path, "target"), "no hostage, floor, wall or prop has the id " + Quoted(target));
        out.target = target;
    }
    if (const json* patrol = Member(spawn, "patrol")) {
        std::string at = Join(path, "patrol");
        if (!Keys(*patrol, at, {"loop", "aggre", "waypoints"})) return false;
        if (!ReadBool(*patrol, "loop", at, out.loop) || !ReadBool(*patrol, "aggre", at, out.aggre)) return false;
        const json* waypoints = ReadArray(*patrol, "waypoints", at, true);
        if (!waypoints) return false;
        // A route of one point never starts: say so rather than leave the enemy standing.
        if (waypoints->size() < 2)
            return Fail(Join(at, "waypoints"),
                        "a patrol route needs two or more points, got " + std::to_string(waypoints->size()));
        for (size_t i = 0; i < waypoints->size(); ++i) {
            Vector3 p{0.0f};
            if (!ReadVector((*waypoints)[i], Join(Join(at, "waypoints"), i), p)) return false;
            out.waypoints.push_back(p);
        }
        out.patrols = true;
    }
    return true;
}

// The kind is read before the keys are checked, because each kind allows its own set. station and
// index serve only to name a look marker.
bool LevelCompiler::ReadStep(const json& step, const std::string& path, int station, size_t index, json& out) {
    if (!step.is_object()) return Fail(path, "expected a step object, got " + KindOf(step));
    std::string kind;
    if (!ReadString(step, "kind", path, kind, true)) return false;
    std::optional<int> onlyIfAlive;
    if (kind == "SlowMo") {
        float timeScale = 1.0f;
        if (!Keys(step, path, {"kind", "timeScale", "onlyIfAlive"}) ||
            !ReadFloat(step, "timeScale", path, timeScale, Range::AboveUpTo(0, 1), true) ||
            !ReadStationIndex(step, "onlyIfAlive", path, onlyIfAlive))
            return false;
        out = {{"type", "SlowMo"}, {"_timeScale", timeScale}};
    } else if (kind == "Wait") {
        float time = 0.0f;
        if (!Keys(step, path, {"kind", "time"}) || !ReadFloat(step, "time", path, time, Range::Seconds(), true))
            return false;
        out = {{"type", "Wait"}, {"_time", time}};
    } else if (kind == "SetLookTarget") {
        if (!Keys(step, path, {"kind", "target"})) return false;
        // Without a target the step keeps this null. An explicit null in the file is different: it
        // is not a string, so it is read as a point and fails.
        out = {{"type", "SetLookTarget"}, {"_target", nullptr}};
        if (const json* target = Member(step, "target")) {
            std::string at = Join(path, "target");
            if (target->is_string()) {
                if (!_ids.count(target->get<std::string>()))
                    return Fail(at, "no hostage, floor, wall or prop has the id " + Quoted(target->get<std::string>()));
                out["_target"] = RefTo(target->get<std::string>());
            } else {
                Vector3 point{0.0f};
                if (!ReadVector(*target, at, point)) return false;
                std::string id = "level.look." + std::to_string(station) + "." + std::to_string(index);
                // The point needs no offset, since Compile hangs the markers directly under the
                // root, which has no transform.
                _markers.push_back({{"id", id}, {"name", "LookTarget"}, {"transform", {{"position", Vec(point)}}}});
                out["_target"] = RefTo(id);
            }
        }
    } else if (kind == "TryFindEnemy") {
        if (!Keys(step, path, {"kind"})) return false;
        out = {{"type", "TryFindEnemy"}};
    } else if (kind == "CameraType") {
        std::string camera;
        if (!Keys(step, path, {"kind", "camera"}) || !ReadString(step, "camera", path, camera, true)) return false;
        if (camera != "CLAMP" && camera != "NORMAL")
            return Fail(Join(path, "camera"), "unknown camera type " + Quoted(camera) + " (CLAMP or NORMAL)");
        out = {{"type", "CameraType"}, {"_typeCamera", camera == "CLAMP" ? 0 : 1}};
    } else if (kind == "CoeffPlayerSpeed") {
        // A coefficient of 0 would stop the player's walk for good.
        float coeff = 1.0f, coeffDead = 2.0f;
        if (!Keys(step, path, {"kind", "coeff", "onlyIfAlive", "coeffEnemyIsDead"}) ||
            !ReadFloat(step, "coeff", path, coeff, Range::Above(0)) ||
            !ReadFloat(step, "coeffEnemyIsDead", path, coeffDead, Range::Above(0)) ||
            !ReadStationIndex(step, "onlyIfAlive", path, onlyIfAlive))
            return false;
        out = {{"type", "CoeffPlayerSpeed"}, {"_newCoeff", coeff}, {"_newCoeffEnemyIsDead", coeffDead}};
    } else if (kind == "CoeffPlayerSpeedCamera") {
        float coeff = 1.0f;
        if (!Keys(step, path, {"kind", "coeff"}) || !ReadFloat(step, "coeff", path, coeff, Range::AtLeast(0)))
            return false;
        out = {{"type", "CoeffPlayerSpeedCamera"}, {"_newCoeff", coeff}};
    } else {
        return Fail(Join(path, "kind"), "unknown step kind " + Quoted(kind) +
                                            " (SlowMo, Wait, SetLookTarget, TryFindEnemy, CameraType, "
                                            "CoeffPlayerSpeed or CoeffPlayerSpeedCamera)");
    }
    // Only SlowMo and CoeffPlayerSpeed can set this. The station may come later than the current
    // one, as the reference is built from its number and ReadStationIndex has checked that against
    // the full count.
    if (onlyIfAlive) out["_enableOnlySpawnHasAliveEnemy"] = RefTo("level.station." + std::to_string(*onlyIfAlive));
    return true;
}

// Tests the stretch from the hips down against the floors and stops at the first hit. The reach
// counts from the hips, so with feet at height 0 the stretch runs from 1 down to -9. With no
// floors the answer is false.
bool LevelCompiler::FloorUnder(const Vector3& feet) const {
    const Vector3 from = feet + Vector3(0.0f, kHipsAboveFeet, 0.0f);
    for (const FloorBox& floor : _floors) {
        // The ray straight down, in the box's own frame, against its slabs.
        const engine::Quaternion toLocal = glm::inverse(floor.rotation);
        // Rotation keeps lengths, so distances along the turned ray can still be compared with
        // kFloorReach.
        const Vector3 origin = toLocal * (from - floor.center);
        const Vector3 direction = toLocal * Vector3(0.0f, -1.0f, 0.0f);
        // These bound the part of the ray inside all slabs so far. Starting at 0 and kFloorReach
        // rules out floors above the hips or too far down, while hips already inside a box count
        // as a hit.
        float enter = 0.0f, leave = kFloorReach;
        bool misses = false;
        for (int axis = 0; axis < 3 && !misses; ++axis) {
            const float half = floor.halfSize[axis];
            // A ray parallel to a slab would divide by almost zero below. It misses unless it
            // already runs between the two faces; an unturned box takes this branch for x and z.
            if (std::abs(direction[axis]) < 1e-6f) {
                misses = std::abs(origin[axis]) > half;
                continue;
            }
            float t0 = (-half - origin[axis]) / direction[axis];
            float t1 = (half - origin[axis]) / direction[axis];
            // A negative direction swaps near and far. With hips at 1 and an unturned floor from
            // -1 to 0, origin y is 1.5, t0 is 2 and t1 is 1, so the swap gives entry at 1 and exit
            // at 2.
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            misses = enter > leave;
        }
        if (!misses) return true;
    }
    return false;
}

bool LevelCompiler::ReadStation(const json& station, const std::string& path, int index, const Vector3& anchor,
                                json& object, std::vector<Spawn>& spawns) {
    if (!Keys(station, path, {"name", "offsetRespawn", "delayEventDeadAllEnemy", "spawns", "hostageOnSpawn", "steps"}))
        return false;
    std::string name = "Station " + std::to_string(index);
    Vector3 offset(0.0f, 0.03f, 0.0f);
    float delayDead = 0.75f;
    if (!ReadString(station, "name", path, name) || !ReadVector(station, "offsetRespawn", path, offset, false) ||
        !ReadFloat(station, "delayEventDeadAllEnemy", path, delayDead, Range::Seconds()))
        return false;
    const json* spawnList = ReadArray(station, "spawns", path);
    if (!spawnList) return false;
    for (size_t j = 0; j < spawnList->size(); ++j) {
        Spawn spawn;
        if (!ReadSpawn((*spawnList)[j], Join(Join(path, "spawns"), j), anchor, spawn)) return false;
        spawns.push_back(std::move(spawn));
    }
    std::string hostage;
    if (!ReadString(station, "hostageOnSpawn", path, hostage)) return false;
    if (station.contains("hostageOnSpawn") && !_hostageIds.count(hostage))
        return Fail(Join(path, "hostageOnSpawn"), "no hostage has the id " + Quoted(hostage));
    const json* steps = ReadArray(station, "steps", path);
    if (!steps) return false;

    const std::string id = "level.station." + std::to_string(index);
    // Entry j of each array belongs to spawn j, so no spawn may be skipped while filling them.
    json templates = json::array(), points = json::array(), delays = json::array(), targets = json::array();
    bool anyDelay = false;
    size_t lastTarget = 0;
    for (size_t j = 0; j < spawns.size(); ++j) {
        const Spawn& s = spawns[j];
        const std::string at = Join(Join(path, "spawns"), j);
        templates.push_back({{"asset", s.enemy}, {"$origin", Join(at, "enemy")}});
        // Takes the bare file name: enemies/gunman.json becomes gunman. Without a slash rfind
        // gives npos, and npos + 1 wraps to 0, so the whole string is kept.
        std::string stem = s.enemy.substr(s.enemy.rfind('/') + 1);
        stem = stem.substr(0, stem.rfind('.'));
        points.push_back(
            {{"id", id + ".spawn." + std::to_string(j)},
             {"$origin", at},
             {"name", "Spawn " + stem},
             {"transform", {{"position", Vec(s.position - anchor)}, {"rotation", {0.0f, s.rotationY, 0.0f}}}}});
        anyDelay = anyDelay || s.delay.has_value();
        // Spawns without a delay get 0, so delays of none and 2 become [0, 2] and the array stays
        // as long as the enemy list.
        delays.push_back(s.delay.value_or(0.0f));
        targets.push_back(s.target ? RefTo(*s.target) : json(nullptr));
        if (s.target) lastTarget = j + 1;
    }
    json fields = {
        {"_offsetRespawn", Vec(offset)}, {"_prefEnemyForSpawn", templates}, {"_delayEventDeadallEnemy", delayDead}};
    // The station uses the delays only when there is one per enemy, so a level gives all or none.
    if (anyDelay) fields["_delayActivatedEnemy"] = delays;
    if (lastTarget > 0) {
        // Drops trailing nulls but keeps those in between, which hold the positions: null, A, null
        // has lastTarget 2 and becomes null, A.
        targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(lastTarget), targets.end());
        fields["_hostage"] = targets;
    }
    if (!hostage.empty()) fields["_hostageOnSpawn"] = RefTo(hostage);
    json components = json::array({{{"type", "SpawnPoint"}, {"fields", fields}}});
    if (!steps->empty()) {
        json sequence = json::array();
        for (size_t k = 0; k < steps->size(); ++k) {
            json step;
            if (!ReadStep((*steps)[k], Join(Join(path, "steps"), k), index, k, step)) return false;
            sequence.push_back(std::move(step));
        }
        components.push_back({{"type", "DoChaine"}, {"fields", {{"_sequences", sequence}}}});
    }
    object = {{"id", id},
              {"$origin", path},
              {"name", name},
              {"transform", {{"position", Vec(anchor)}}},
              {"components", components}};
    if (!points.empty()) object["children"] = points;
    return true;
}

// Each position is relative to its parent, and as no rotation is written, plain subtraction is
// enough: anchor x 10, spawn x 12 and waypoint x 15 give 10, 2 and 3, which add up to 15 again.
// anchors and stations must have the same length.
json LevelCompiler::PatrolTree(const std::vector<Vector3>& anchors,
                               const std::vector<std::vector<Spawn>>& stations) const {
    // The routes are read back by position (station, then enemy) and their flags by the running enemy number, so
    // every station and every enemy gets its entry, with or without a route.
    json perStation = json::array();
    for (size_t s = 0; s < stations.size(); ++s) {
        json enemies = json::array();
        for (size_t e = 0; e < stations[s].size(); ++e) {
            const Spawn& spawn = stations[s][e];
            json waypoints = json::array();
            for (size_t w = 0; w < spawn.waypoints.size(); ++w)
                waypoints.push_back({{"name", "Point " + std::to_string(w)},
                                     {"transform", {{"position", Vec(spawn.waypoints[w] - spawn.position)}}}});
            json enemy = {
                {"name", "Path enemy " + std::to_string(e)},
                {"transform", {{"position", Vec(spawn.position - anchors[s])}}},
                {"components",
                 json::array({{{"type", "PatrulLoop"}, {"fields", {{"loop", spawn.loop}, {"aggre", spawn.aggre}}}}})}};
            if (!waypoints.empty()) enemy["children"] = waypoints;
            enemies.push_back(std::move(enemy));
        }
        json station = {{"name", "Spawn " + std::to_string(s)}, {"transform", {{"position", Vec(anchors[s])}}}};
        if (!enemies.empty()) station["children"] = enemies;
        perStation.push_back(std::move(station));
    }
    return {{"id", "level.patrol"},
            {"name", "PatrulPoints"},
            {"components", json::array({{{"type", "PatrulPoints"}}})},
            {"children", perStation}};
}

bool LevelCompiler::ReadPath(json& pathObject, std::vector<Vector3>& points) {
    const json* path = Member(_doc, "path");
    if (!path) return Fail("/path", "missing");
    if (!Keys(*path, "/path", {"points", "timeDelayWin", "stations"})) return false;
    const json* pointList = ReadArray(*path, "points", "/path", true);
    if (!pointList) return false;
    for (size_t i = 0; i < pointList->size(); ++i) {
        Vector3 p{0.0f};
        if (!ReadVector((*pointList)[i], Join("/path/points", i), p)) return false;
        points.push_back(p);
    }
    // 4, 7 and 10 points pass, 5 and 6 do not. The separate lower bound is needed because 1 % 3 is
    // 1 too, and it also guarantees that points.front() in Compile exists.
    if (points.size() < 4 || points.size() % 3 != 1)
        return Fail("/path/points", std::to_string(points.size()) +
                                        " points do not make a path: it takes 3k + 1 (anchor, control, control, "
                                        "anchor, ...) with k at least 1");
    const int anchors = static_cast<int>(points.size() / 3) + 1;
    float delayWin = 0.4f;
    if (!ReadFloat(*path, "timeDelayWin", "/path", delayWin, Range::Seconds())) return false;
    const json* stations = ReadArray(*path, "stations", "/path", true);
    if (!stations) return false;
    // Set before any station is read, since ReadStationIndex checks against it and a step may name
    // a later station.
    _stationCount = static_cast<int>(stations->size());
    if (_stationCount < kMinStations || _stationCount > kMaxStations)
        return Fail("/path/stations", "a level has " + std::to_string(kMinStations) + " to " +
                                          std::to_string(kMaxStations) + " stations, got " +
                                          std::to_string(_stationCount));
    // Besides the rule itself, this keeps the index 3 * i inside points: 5 stations need 5
    // anchors, hence 13 points, and the highest index used is 12.
    if (_stationCount > anchors)
        return Fail("/path/stations", std::to_string(_stationCount) + " stations but the path has only " +
                                          std::to_string(anchors) + " anchors (one station per anchor)");
    if (!CheckAnchors(points, "/path/points")) return false;

    std::vector<Vector3> anchorPoints;
    std::vector<std::vector<Spawn>> spawns(static_cast<size_t>(_stationCount));
    json children = json::array();
    bool anyPatrol = false;
    for (int i = 0; i < _stationCount; ++i) {
        const Vector3& anchor = points[static_cast<size_t>(3 * i)];
        anchorPoints.push_back(anchor);
        json station;
        auto& list = spawns[static_cast<size_t>(i)];
        if (!ReadStation((*stations)[static_cast<size_t>(i)], Join("/path/stations", static_cast<size_t>(i)), i, anchor,
                         station, list))
            return false;
        for (const Spawn& s : list) anyPatrol = anyPatrol || s.patrols;
        children.push_back(std::move(station));
    }
    json pointsJson = json::array();
    for (const Vector3& p : points) pointsJson.push_back(Vec(p));
    pathObject = {{"id", "level.path"},
                  {"$origin", "/path"},
                  {"name", "Path"},
                  {"components", json::array({{{"type", "BezierPath"}, {"fields", {{"_points", pointsJson}}}},
                                              {{"type", "PathManager"}, {"fields", {{"timeDelayWin", delayWin}}}}})},
                  {"children", children}};
    // Waits until all stations are read, because the tree covers them all. Without a patrol
    // _patrol stays null, which Compile takes as no tree.
    if (anyPatrol) _patrol = PatrolTree(anchorPoints, spawns);
    return true;
}

// Meant for one call per compiler: it moves _patrol and the markers out of the members, and the
// ids and error it gathered stay behind. out is assigned at the very end, so a failure leaves it
// alone.
bool LevelCompiler::Compile(json& out) {
    if (!Keys(_doc, "",
              {"format", "name", "type", "player", "path", "finish", "floors", "walls", "props", "hostages",
               "stageProps", "environment", "floorStripes"}))
        return false;
    std::string name;
    int type = 0;
    if (!ReadName(name) || !ReadType(type)) return false;
    // These start as null, and a group that is still null after its reader has run is left out of
    // the template.
    json floors, walls, props, hostages, stageProps, environment, stripes;
    if (!ReadPieces("floors", "Floor", floors) || !ReadPieces("walls", "Wall", walls) ||
        !ReadPieces("props", "Prop", props) || !ReadHostages(hostages) || !ReadStageProps(stageProps) ||
        !ReadEnvironment(environment) || !ReadFloorStripes(stripes))
        return false;
    json path, finish;
    std::vector<Vector3> points;
    if (!ReadPath(path, points)) return false;
    json rig;
    if (!ReadPlayer(points.front(), rig) || !ReadFinish(finish)) return false;

    // The rig comes first, so the player is in place before the path and the stations wake.
    json children = json::array({rig});
    // Pointers let the loop move each group instead of copying whole JSON trees. The order of this
    // list is their order among the children.
    for (json* group : {&floors, &walls, &props, &hostages, &stageProps, &environment, &stripes})
        if (!group->is_null()) children.push_back(std::move(*group));
    children.push_back(std::move(path));
    if (!_patrol.is_null()) children.push_back(std::move(_patrol));
    for (json& marker : _markers) children.push_back(std::move(marker));
    if (!finish.is_null()) children.push_back(std::move(finish));
    json root = {{"id", "level.root"},
                 {"$origin", ""},
                 {"name", name},
                 {"tag", "LEVEL"},
                 {"components", json::array({{{"type", "Level"}, {"fields", {{"_typeLevel", type}}}}})},
                 {"children", std::move(children)}};
    out = {{"objects", json::array({std::move(root)})}};
    return true;
}

} // namespace level_file

// A fresh compiler per call keeps the ids, floors and error of one document from reaching another.
// It holds references to document and source, so both have to live until Compile returns.
bool CompileLevelFile(const nlohmann::json& document, const engine::ImportSource& source, nlohmann::json& out,
                      std::string& error) {
    level_file::LevelCompiler compiler(document, source);
    nlohmann::json compiled;
    if (!compiler.Compile(compiled)) {
        error = compiler.error();
        return false;
    }
    out = std::move(compiled);
    return true;
}

} // namespace Zentrik
