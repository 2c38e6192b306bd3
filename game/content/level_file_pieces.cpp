/*
 * Turns the sections of a JSON level document into object records: player rig, stage props,
 * hostages, pieces, environment, floor stripes and finish. A reader checks its section, fills the
 * output its caller passed, and reports a bad value through Fail with the path of the offending
 * entry. Sections built from template files load them through ReadRoot and rewrite their ids with
 * PrefixIds, so that several copies can share one level. Author ids of hostages and pieces meet in
 * one set, _ids, which makes a duplicate an error across sections. Floor pieces with colliders
 * also leave boxes in _floors.
 */
#include <cctype>
#include <cmath>

#include "engine/assets/asset_file.h"
#include "game/content/level_file_internal.h"

namespace Zentrik::level_file {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Appends one key to a JSON Pointer. That syntax uses '/' as separator and '~' as escape sign, so
// both are rewritten inside a key: Join("/a", "b/c~d") gives "/a/b~1c~0d". An empty path is the
// document root, so Join("", "floors") gives "/floors".
std::string Join(const std::string& path, std::string_view key) {
    std::string out = path + "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string Join(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

// Names a value's type with its article, ready to follow "got " in an error. The library's signed,
// unsigned and floating types all land in the default case.
std::string KindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        case json::value_t::discarded:
            return "nothing";
        default:
            return "a number";
    }
}

// Uses the library's dump for a short text that reads back as the same double: 0.5 prints as 0.5,
// where std::to_string would give 0.500000.
std::string Number(double v) {
    json j = v;
    return j.dump();
}

json Vec(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

// The outer braces hold one key-value pair, so this makes the object {"ref": id}, a form
// PrefixRefs recognises.
json RefTo(const std::string& id) { return {{"ref", id}}; }

namespace {

// Straight lines between [time, value] keys: each key leaves with the slope of the segment after it and arrives
// with the slope of the segment before it.
json LinearCurve(const std::vector<std::pair<float, float>>& keys) {
    json out = json::array();
    auto slope = [&](size_t a, size_t b) {
        // The divisor is not 0 because ReadCurve lets through strictly rising times only.
        return (keys[b].second - keys[a].second) / (keys[b].first - keys[a].first);
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        // The first key has no segment before it and the last none after it, so those tangents are
        // 0; a single key gets 0 for both. Keys [0, 1], [2, 5], [4, 5] have slopes 2 and 0, so the
        // middle key arrives with 2 and leaves with 0.
        float in = i > 0 ? slope(i - 1, i) : 0.0f;
        float outTangent = i + 1 < keys.size() ? slope(i, i + 1) : 0.0f;
        out.push_back(
            {{"time", keys[i].first}, {"value", keys[i].second}, {"inTangent", in}, {"outTangent", outTangent}});
    }
    return out;
}

// The dot is not accepted, so an author's id cannot equal a generated one such as "level.finish"
// or "level.environment.0".
bool IsAuthorId(const std::string& id) {
    if (id.empty()) return false;
    // isalnum is undefined for negative values other than EOF, and bytes of non-ASCII text are
    // negative where char is signed, hence the cast.
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Gives every id of a spliced template the prefix, and every reference to one of them; the id `renamed` (when
// given) becomes `to` instead, so the spliced root can take an author's id.
struct IdSplice {
    std::string prefix;
    std::string renamed;
    std::string to;

    // An empty `renamed` switches the exception off. With prefix "p.", renamed "root" and to
    // "bob", the id "root" becomes "bob" and "head" becomes "p.head".
    std::string Of(const std::string& id) const { return !renamed.empty() && id == renamed ? to : prefix + id; }
};

// Walks nested arrays and objects and rewrites references in place. It has no list of the
// template's ids, so a reference it meets is taken to point inside the template.
void PrefixRefs(json& value, const IdSplice& splice) {
    if (value.is_array()) {
        for (json& element : value) PrefixRefs(element, splice);
        return;
    }
    if (!value.is_object()) return;
    auto ref = value.find("ref");
    // A reference holds a string "ref" alone, or "ref" plus "component". An object with other
    // keys, such as {"ref": "a", "speed": 1}, counts as ordinary data: its "ref" text stays and
    // its members are searched.
    bool isRef = ref != value.end() && ref->is_string() &&
                 (value.size() == 1 || (value.size() == 2 && value.contains("component")));
    if (isRef) {
        *ref = splice.Of(ref->get<std::string>());
        return;
    }
    for (auto& [key, member] : value.items()) PrefixRefs(member, splice);
}

// Ids and the references in component fields must change with the same splice, or a reference
// would name an id that no longer exists. Run it once per copy, since a second run would add the
// prefix again.
void PrefixIds(json& object, const IdSplice& splice) {
    if (!object.is_object()) return;
    if (auto id = object.find("id"); id != object.end() && id->is_string()) *id = splice.Of(id->get<std::string>());
    if (auto components = object.find("components"); components != object.end() && components->is_array()) {
        for (json& c : *components) {
            if (!c.is_object()) continue;
            if (auto id = c.find("id"); id != c.end() && id->is_string()) *id = splice.Of(id->get<std::string>());
            if (auto fields = c.find("fields"); fields != c.end()) PrefixRefs(*fields, splice);
        }
    }
    if (auto children = object.find("children"); children != object.end() && children->is_array())
        for (json& child : *children) PrefixIds(child, splice);
}

} // namespace

bool LevelCompiler::ReadName(std::string& name) {
    if (!ReadString(_doc, "name", "", name, true)) return false;
    if (name.empty()) return Fail("/name", "must not be empty");
    // The analytics cut the level's name at the first "(" (instances end in "(Clone)").
    if (name.find('(') != std::string::npos) return Fail("/name", Quoted(name) + " must not contain \"(\"");
    return true;
}

// Maps the type's name to its number. The match is case-sensitive, so "boss" fails, and `type` is
// written only on success.
bool LevelCompiler::ReadType(int& type) {
    std::string name = "Normal";
    if (!ReadString(_doc, "type", "", name)) return false;
    static const std::map<std::string, int, std::less<>> kTypes = {{"Normal", 0}, {"Bonus", 1}, {"Boss", 2}};
    auto it = kTypes.find(name);
    if (it == kTypes.end()) return Fail("/type", "unknown level type " + Quoted(name) + " (Normal, Bonus or Boss)");
    type = it->second;
    return true;
}

// A missing curve succeeds and leaves `out` as it was, so the caller can tell "not given" from a
// curve. A curve that is present but empty is an error.
bool LevelCompiler::ReadCurve(const json& object, const char* key, const std::string& path, const Range& values,
                              std::optional<json>& out) {
    const json* curve = Member(object, key);
    if (!curve) return true;
    std::string at = Join(path, key);
    if (!curve->is_array() || curve->empty()) return Fail(at, "expected a non-empty array of [time, value] keys");
    std::vector<std::pair<float, float>> keys;
    for (size_t i = 0; i < curve->size(); ++i) {
        const json& k = (*curve)[i];
        std::string keyPath = Join(at, i);
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
            return Fail(keyPath, "expected a key [time, value], got " + (k.is_array() ? k.dump() : KindOf(k)));
        // Times are compared after conversion to float, so two that differ only beyond float
        // precision count as equal and are refused.
        float time = k[0].get<float>(), value = k[1].get<float>();
        if (!keys.empty() && time <= keys.back().first) return Fail(Join(keyPath, 0), "key times must increase");
        // Checking the keys is enough: on a straight segment no value lies outside its two ends,
        // so a lower bound holds for the whole segment.
        if (!values.Holds(value))
            return Fail(Join(keyPath, 1), Number(value) + " is out of range: it must be " + values.Describe());
        keys.emplace_back(time, value);
    }
    out = LinearCurve(keys);
    return true;
}

// Copies out the one root object of a template file. `path` is the place in the level document
// that asked for the file, so errors point there. `root` is written only on success.
bool LevelCompiler::ReadRoot(const std::string& file, const std::string& path, const char* what, json& root) {
    if (!CheckAssetFile(file, path, what)) return false;
    json document;
    std::string why;
    engine::ReadAssetJson(_source.assetsRoot, file, document, why);
    // A document that is not an object gives null here and ends in the same error as a missing,
    // empty or longer "objects" list.
    const json* roots = document.is_object() ? Member(document, "objects") : nullptr;
    if (!roots || !roots->is_array() || roots->size() != 1 || !(*roots)[0].is_object())
        return Fail(path, Quoted(file) + " is not a template of one root object");
    root = (*roots)[0];
    return true;
}

// Reads the author's overrides first, then loads the rig and writes them into the Player component
// on its root. `rig` may be partly changed when this fails, so use it only after true.
bool LevelCompiler::ReadPlayer(const Vector3& start, json& rig) {
    static const json none = json::object();
    const json* player = Member(_doc, "player");
    // Without a player section an empty object is used, so the default rig is still loaded and
    // placed.
    const json& p = player ? *player : none;
    if (!Keys(p, "/player", {"rig", "speedPlayer", "curveSpeed", "curveSpeedAdditional"})) return false;
    std::string rigPath = kDefaultPlayerRig;
    if (!ReadString(p, "rig", "/player", rigPath)) return false;
    // Stays empty unless the author gives a speed, so that the rig's own _speedPlayer survives.
    // The two curves below work the same way.
    std::optional<float> speed;
    float speedValue = 0.0f;
    if (Member(p, "speedPlayer")) {
        // A speed of 0 would leave the player standing before the first station for ever.
        if (!ReadFloat(p, "speedPlayer", "/player", speedValue, Range::Above(0))) return false;
        speed = speedValue;
    }
    std::optional<json> curveSpeed, curveAdditional;
    if (!ReadCurve(p, "curveSpeed", "/player", Range::Above(0), curveSpeed)) return false;
    if (!ReadCurve(p, "curveSpeedAdditional", "/player", Range::AtLeast(0), curveAdditional)) return false;

    const std::string at = "/player/rig";
    if (!ReadRoot(rigPath, at, "the rig", rig)) return false;
    json* playerComponent = nullptr;
    // Looks at the root's own components, so a Player on a child does not count. The pointer leads
    // into `rig`, so writes through it change the rig itself.
    if (auto components = rig.find("components"); components != rig.end() && components->is_array())
        for (json& c : *components)
            if (c.is_object() && c.contains("type") && c["type"] == "Player") playerComponent = &c;
    if (!playerComponent) return Fail(at, Quoted(rigPath) + " has no Player on its root");
    // operator[] adds a null "fields" when the key is missing, and the next line makes it an
    // object. Another type must be refused first, since setting a key on it would throw.
    json& fields = (*playerComponent)["fields"];
    if (fields.is_null()) fields = json::object();
    if (!fields.is_object()) return Fail(at, Quoted(rigPath) + ": the Player's fields are not an object");
    if (speed) fields["_speedPlayer"] = *speed;
    if (curveSpeed) fields["_curveSpeed"] = *curveSpeed;
    if (curveAdditional) fields["_curveSpeedAdditional"] = *curveAdditional;

    json& transform = rig["transform"];
    if (transform.is_null()) transform = json::object();
    if (!transform.is_object()) return Fail(at, Quoted(rigPath) + ": the root's transform is not an object");
    // Replaces the position alone; a rotation or scale set in the rig stays.
    transform["position"] = Vec(start);
    // With nothing to rename, the root's own id gets the prefix too.
    PrefixIds(rig, {kRigIdPrefix, {}, {}});
    // "$origin" holds the place in the level document a record was built from, so that a later
    // error can point at what the author wrote.
    rig["$origin"] = at;
    return true;
}

// Prop ids are prefixed with the index and a dot. Prop 1 with id "2a" and prop 12 with id "a" end
// in "1.2a" and "12.a"; without the dot both would end in "12a".
bool LevelCompiler::ReadStageProps(json& group) {
    const json* props = ReadArray(_doc, "stageProps", "");
    if (!props) return false;
    json children = json::array();
    for (size_t i = 0; i < props->size(); ++i) {
        const json& prop = (*props)[i];
        const std::string at = Join("/stageProps", i);
        std::string file;
        Vector3 position{0.0f};
        float rotationY = 0.0f;
        if (!Keys(prop, at, {"template", "position", "rotationY"}) || !ReadString(prop, "template", at, file, true) ||
            !ReadVector(prop, "position", at, position, true) || !ReadFloat(prop, "rotationY", at, rotationY, Range{}))
            return false;
        json root;
        const std::string templateAt = Join(at, "template");
        if (!ReadRoot(file, templateAt, "the stage prop", root)) return false;
        json& transform = root["transform"];
        if (transform.is_null()) transform = json::object();
        if (!transform.is_object()) return Fail(templateAt, Quoted(file) + ": the root's transform is not an object");
        transform["position"] = Vec(position);
        // Replaces the template's whole rotation, so its x and z angles become 0. Its scale is
        // kept.
        transform["rotation"] = {0.0f, rotationY, 0.0f};
        // Each prop's ids get their own prefix, so two copies of one template never meet.
        PrefixIds(root, {std::string(kStageIdPrefix) + std::to_string(i) + ".", {}, {}});
        root["$origin"] = templateAt;
        children.push_back(std::move(root));
    }
    // An empty list leaves `group` untouched, so no empty parent is made.
    if (!children.empty()) group = {{"name", "StageProps"}, {"children", std::move(children)}};
    return true;
}

// Finds a layer's number by its name. The layer file is kept in _layers after it is read, so later
// floors reuse it.
bool LevelCompiler::Layer(const char* name, const std::string& path, int& layer) {
    if (_layers.is_null()) {
        std::string why;
        if (!engine::ReadAssetJson(_source.assetsRoot, kLayersFile, _layers, why))
            return Fail(path, "the layer names cannot be read: " + why);
    }
    // Entries without a matching name and an integer index are passed over, and the first match
    // wins. A file with no "layers" array ends in the same error as an unknown name.
    if (const json* layers = _layers.is_object() ? Member(_layers, "layers") : nullptr; layers && layers->is_array())
        for (const json& l : *layers)
            if (l.is_object() && l.contains("name") && l["name"] == name && l.contains("index") &&
                l["index"].is_number_integer()) {
                layer = l["index"].get<int>();
                return true;
            }
    return Fail(path, std::string(kLayersFile) + " names no layer " + Quoted(name));
}

// Points `root` at the checked template, loading it on first use. The template in _hostage is
// shared by all hostages, so a caller must copy it before changing it.
bool LevelCompiler::HostageTemplate(const std::string& path, const json*& root) {
    root = &_hostage;
    if (!_hostage.is_null()) return true;
    const std::string file = kHostageTemplate;
    json figure;
    if (!ReadRoot(file, path, "the hostage template", figure)) return false;
    // A hostage without these would stand through its death: no dead colour, no fall, no sign to take away.
    const json* components = Member(figure, "components");
    // The first Hostage component on the root decides: either its needed fields are all set or the
    // call fails. A missing component list skips the loop and reaches the last error.
    for (size_t i = 0; components && components->is_array() && i < components->size(); ++i) {
        const json& c = (*components)[i];
        if (!c.is_object() || c.value("type", "") != "Hostage") continue;
        // This names the spot inside the template file, while the path given to Fail names the
        // hostage entry that needed it.
        const std::string at = file + ": /objects/0/components/" + std::to_string(i) + "/fields/";
        const json* fields = Member(c, "fields");
        // A field counts as set unless it is absent, null or an empty array, so "_rcb": [] is
        // reported as missing.
        auto set = [&](const char* key) {
            const json* v = fields && fields->is_object() ? Member(*fields, key) : nullptr;
            return v && !v->is_null() && !(v->is_array() && v->empty());
        };
        static const std::pair<const char*, const char*> kNeeded[] = {
            {"_render", "the renderer that shows its death"},
            {"_anim", "the animator that plays \"Free\" and \"idle\""},
            {"_tableHelp", "the help sign"},
            {"_rcb", "the body parts (RigCallBack) that fall when it dies"}};
        for (const auto& [key, what] : kNeeded)
            if (!set(key)) return Fail(path, at + key + ": missing: a hostage needs " + what);
        // Stored only after the checks, so a non-null _hostage has passed them. `components`, `c`
        // and `fields` point into `figure` and must not be used after this move.
        _hostage = std::move(figure);
        return true;
    }
    return Fail(path, file + ": /objects/0/components: the root has no Hostage");
}

bool LevelCompiler::ReadHostages(json& group) {
    const json* hostages = ReadArray(_doc, "hostages", "");
    if (!hostages) return false;
    json children = json::array();
    for (size_t i = 0; i < hostages->size(); ++i) {
        const json& h = (*hostages)[i];
        std::string at = Join("/hostages", i), id;
        Vector3 position{0.0f};
        float rotationY = 0.0f;
        // The checks run left to right and stop at the first failure, so NewId comes last and
        // claims an id only for an entry whose values were read.
        if (!Keys(h, at, {"id", "position", "rotationY"}) || !ReadString(h, "id", at, id, true) ||
            !ReadVector(h, "position", at, position, true) || !ReadFloat(h, "rotationY", at, rotationY, Range{}) ||
            !NewId(id, Join(at, "id")))
            return false;
        _hostageIds.insert(id);
        const json* figure = nullptr;
        // Asked for inside the loop, so a level without hostages does not need the template file.
        if (!HostageTemplate(at, figure)) return false;
        // The figure's root takes the author's id, so targets and stations find the hostage by it.
        json hostage = *figure;
        // With id "bob", the template's root id becomes "bob" and another id such as "head"
        // becomes the prefix followed by "bob.head". References to the root follow to "bob". The
        // root's old id is read before PrefixIds changes it.
        PrefixIds(hostage, {kHostageIdPrefix + id + ".", hostage.value("id", ""), id});
        // Needed when the template's root has no id, since then nothing was renamed.
        hostage["id"] = id;
        hostage["$origin"] = at;
        hostage["name"] = "Hostage " + id;
        json& transform = hostage["transform"];
        if (!transform.is_object()) transform = json::object();
        transform["position"] = Vec(position);
        transform["rotation"] = {0.0f, rotationY, 0.0f};
        children.push_back(std::move(hostage));
    }
    if (!children.empty()) group = {{"name", "Hostages"}, {"children", std::move(children)}};
    return true;
}

// Checks an author's id and claims it in one step, so call it once per id. The set spans sections:
// a hostage "a1" and a floor "a1" clash.
bool LevelCompiler::NewId(const std::string& id, const std::string& path) {
    if (!IsAuthorId(id)) return Fail(path, Quoted(id) + " must be made of letters, digits, '_' and '-'");
    if (!_ids.insert(id).second) return Fail(path, Quoted(id) + " is used twice");
    return true;
}

// The label names both levels: "Wall" gives a parent "Walls" with pieces "Wall 0", "Wall 1" where
// the author gives no name. The key "floors" turns on the floor handling, and pieces have
// colliders unless they say otherwise.
bool LevelCompiler::ReadPieces(const char* key, const char* label, json& group) {
    const json* pieces = ReadArray(_doc, key, "");
    if (!pieces) return false;
    json children = json::array();
    if (!ReadPieceList(*pieces, Join("", key), label, std::string_view(key) == "floors", true, children)) return false;
    if (!children.empty()) group = {{"name", std::string(label) + "s"}, {"children", std::move(children)}};
    return true;
}

// Appends one object per piece to `children`. It stops at the first failure, when earlier pieces
// may already be in `children`, _ids and _floors, so the results count only after true.
bool LevelCompiler::ReadPieceList(const json& pieces, const std::string& path, const char* label, bool floors,
                                  bool colliderByDefault, json& children) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        const json& piece = pieces[i];
        std::string at = Join(path, i);
        if (!Keys(piece, at,
                  {"id", "name", "shape", "position", "rotation", "size", "material", "collider", "coloring"}))
            return false;
        std::string id, name = std::string(label) + " " + std::to_string(i), shape = "Cube", material, coloring;
        Vector3 position{0.0f}, rotation{0.0f}, size{1.0f};
        bool collider = colliderByDefault;
        if (!ReadString(piece, "id", at, id) || !ReadString(piece, "name", at, name) ||
            !ReadString(piece, "shape", at, shape) || !ReadVector(piece, "position", at, position, true) ||
            !ReadVector(piece, "rotation", at, rotation, false) || !ReadVector(piece, "size", at, size, false) ||
            !ReadString(piece, "material", at, material) || !ReadBool(piece, "collider", at, collider) ||
            !ReadString(piece, "coloring", at, coloring))
            return false;
        // Tests for the key, not for an empty text, so "id": "" is refused by NewId instead of
        // passing as no id.
        if (piece.contains("id") && !NewId(id, Join(at, "id"))) return false;
        if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f)
            return Fail(Join(at, "size"), "every side must be above 0");
        // Chosen even for a piece without a collider, because this chain is also what refuses an
        // unknown shape. A cylinder gets a capsule collider.
        json colliderRecord;
        if (shape == "Cube")
            colliderRecord = {{"type", "BoxCollider"}};
        else if (shape == "Sphere")
            colliderRecord = {{"type", "SphereCollider"}};
        else if (shape == "Capsule" || shape == "Cylinder")
            colliderRecord = {{"type", "CapsuleCollider"}};
        else
            return Fail(Join(at, "shape"), "unknown shape " + Quoted(shape) + " (Cube, Sphere, Capsule or Cylinder)");
        json renderer = {{"type", "MeshRenderer"}};
        if (!material.empty()) {
            if (!CheckAssetFile(material, Join(at, "material"), "the material")) return false;
            renderer["fields"] = {{"_materials", json::array({{{"asset", material}}})}};
        }
        json object = {
            {"$origin", at},
            {"name", name},
            {"transform", {{"position", Vec(position)}, {"rotation", Vec(rotation)}, {"scale", Vec(size)}}},
            {"components", json::array({{{"type", "MeshFilter"}, {"fields", {{"mesh", shape}}}}, renderer})}};
        if (!id.empty()) object["id"] = id;
        if (collider) object["components"].push_back(colliderRecord);
        // The kind is checked with the rest of the template: a name that is no kind fails there, at this key.
        if (!coloring.empty())
            object["components"].push_back(
                {{"type", "Coloring"}, {"fields", {{"$origin", Join(at, "coloring")}, {"_typeMaterial", coloring}}}});
        if (floors) {
            int layer = 0;
            if (!Layer(kFloorLayer, at, layer)) return false;
            object["layer"] = layer;
            // Sphere, capsule and cylinder are 1 m across; capsule and cylinder 2 m tall.
            const float tall = (shape == "Capsule" || shape == "Cylinder") ? 2.0f : 1.0f;
            // The last value is half the box's size. A cylinder of size (2, 3, 2) gives 0.5 * (2,
            // 3, 2) * (1, 2, 1) = (1, 3, 1), so 6 m tall; a cube of size (10, 1, 10) gives (5,
            // 0.5, 5). A floor without a collider gets the layer but no box.
            if (collider)
                _floors.push_back({position, engine::Math::Euler(rotation), 0.5f * size * Vector3(1.0f, tall, 1.0f)});
        }
        children.push_back(std::move(object));
    }
    return true;
}

// variants, fogStart and fogEnd are parallel lists: entry v of each belongs to variant v, so their
// lengths must match. A missing section succeeds and leaves `group` untouched.
bool LevelCompiler::ReadEnvironment(json& group) {
    const json* environment = Member(_doc, "environment");
    if (!environment) return true;
    const std::string at = "/environment";
    if (!Keys(*environment, at, {"variants", "fogStart", "fogEnd"})) return false;
    const json* variants = ReadArray(*environment, "variants", at, true);
    if (!variants) return false;
    if (variants->empty()) return Fail(Join(at, "variants"), "give at least one variant");
    std::vector<float> start, end;
    // fogStart must come first, because the check of fogEnd reads start[i]. Equal lengths make
    // that index valid.
    for (const char* key : {"fogStart", "fogEnd"}) {
        const json* list = ReadArray(*environment, key, at, true);
        if (!list) return false;
        const std::string listAt = Join(at, key);
        if (list->size() != variants->size())
            return Fail(listAt, std::to_string(list->size()) + " distances for " + std::to_string(variants->size()) +
                                    " variants: give one per variant");
        const bool isStart = std::string_view(key) == "fogStart";
        std::vector<float>& out = isStart ? start : end;
        for (size_t i = 0; i < list->size(); ++i) {
            const json& d = (*list)[i];
            if (!d.is_number()) return Fail(Join(listAt, i), "expected a distance, got " + KindOf(d));
            const double v = d.get<double>();
            // Each end lies beyond its own start.
            const Range range = isStart ? Range::AtLeast(0) : Range::Above(start[i]);
            // With starts [10, 20] and ends [50, 20], the second end fails at
            // /environment/fogEnd/1, as 20 is not above 20.
            if (!range.Holds(v))
                return Fail(Join(listAt, i), Number(v) + " is out of range: it must be " + range.Describe());
            out.push_back(static_cast<float>(v));
        }
    }
    json refs = json::array(), children = json::array();
    for (size_t v = 0; v < variants->size(); ++v) {
        const std::string variantAt = Join(Join(at, "variants"), v);
        const json& pieces = (*variants)[v];
        if (!pieces.is_array()) return Fail(variantAt, "expected an array of pieces, got " + KindOf(pieces));
        json variantPieces = json::array();
        // Decor has no collider unless a piece asks for one. Its ids go through NewId too, so two
        // variants cannot use the same one.
        if (!ReadPieceList(pieces, variantAt, "Decor", false, false, variantPieces)) return false;
        const std::string id = "level.environment." + std::to_string(v);
        // References are added in variant order, which keeps _environment in step with _fogStart
        // and _fogEnd.
        refs.push_back(RefTo(id));
        children.push_back({{"id", id},
                            {"$origin", variantAt},
                            {"name", "Variant " + std::to_string(v)},
                            {"children", std::move(variantPieces)}});
    }
    group = {
        {"id", "level.environment"},
        {"$origin", at},
        {"name", "Environment"},
        {"components", json::array({{{"type", "Environment"},
                                     {"fields", {{"_environment", refs}, {"_fogStart", start}, {"_fogEnd", end}}}}})},
        {"children", std::move(children)}};
    return true;
}

// The pieces sit one level down, in a "Stripes" child of the object that carries FloorPalitra. An
// empty list leaves `group` untouched.
bool LevelCompiler::ReadFloorStripes(json& group) {
    const json* stripes = ReadArray(_doc, "floorStripes", "");
    if (!stripes) return false;
    if (stripes->empty()) return true;
    json pieces = json::array();
    if (!ReadPieceList(*stripes, "/floorStripes", "Stripe", false, false, pieces)) return false;
    group = {{"$origin", "/floorStripes"},
             {"name", "FloorStripes"},
             {"components", json::array({{{"type", "FloorPalitra"}}})},
             {"children", json::array({{{"name", "Stripes"}, {"children", std::move(pieces)}}})}};
    return true;
}

// The finish is optional: without it the call succeeds and `finish` stays as it was. Once the
// section exists, it is checked before anything is written.
bool LevelCompiler::ReadFinish(json& finish) {
    const json* f = Member(_doc, "finish");
    if (!f) return true;
    Vector3 position{0.0f};
    if (!Keys(*f, "/finish", {"position"}) || !ReadVector(*f, "position", "/finish", position, true)) return false;
    finish = {{"id", "level.finish"},
              {"$origin", "/finish"},
              {"name", "Finish"},
              {"tag", "FINISH"},
              {"transform", {{"position", Vec(position)}}}};
    return true;
}

} // namespace Zentrik::level_file
