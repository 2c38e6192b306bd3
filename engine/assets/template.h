// Templates (prefabs) and scene files: JSON object trees, checked whole into a description, then instantiated.
//
//   {"objects": [{"id": "bus", "name": "EventManager", "active": true, "tag": "Untagged", "layer": 0,
//                 "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
//                 "components": [{"type": "EventManager", "id": "busComp", "enabled": true, "fields": {..}}],
//                 "children": [..]}]}
//
// Every key but "objects" is optional. Ids are unique in the file and name objects and components for
// references ({"ref": "bus"}, {"ref": "bus", "component": "EventManager"}, {"ref": "busComp"}). A template has
// exactly one root; a scene any number. A file in another content format names it in a top-level "format"
// member and is turned into this form by the registry's importer when it loads (LoadTemplateFile). Parsing
// checks everything a file can get wrong (keys, JSON types, type and field names, ids, references, asset
// paths, nesting) and touches no engine state, so it may run on a worker thread. Instantiation runs on the
// main thread: every object and component is created with activation held back, then fields are written and
// references resolved, then Awake/OnEnable run in hierarchy order (object, then its components). A failure
// leaves nothing behind. A template's root gets "(Clone)" after its name; a scene's roots keep theirs.
//
// A variant is a template written as another template (its base) plus overrides, applied in file order:
//
//   {"base": "figures/humanoid.json",
//    "overrides": [{"at": "", "set": {"name": "gunman"}},
//                  {"at": "", "set": {"layer": 8}, "withChildren": true},
//                  {"at": "pelvis", "component": "Rigidbody", "fields": {"mass": 12}, "enabled": true},
//                  {"at": "_dummy", "addComponents": [{"type": "Animator", "fields": {..}}]},
//                  {"at": "_dummy", "addChildren": [{"name": "gun", "components": [..], "children": [..]}]},
//                  {"at": "model/pelvis", "remove": true},
//                  {"at": "pelvis", "removeComponent": "BoxCollider"}]}
//
// "at" is a name path from the root ("" the root itself, "a/b" the child b of the root's child a), looked up in
// the tree the earlier overrides left; it must name exactly one object. Each override does one thing: "set" writes
// object keys (name, tag, active, layer, transform members), on every object below as well with "withChildren";
// "component" names the one component of that type on the object, whose "fields" each replace the field of that
// name whole, and whose "enabled" switch it may set; "addComponents" and "addChildren" append records of the
// usual form after those the object has; "remove" takes the object and everything below it away (never the
// root); "removeComponent" takes the one component of that type away. The base is a template file (path from
// the assets root) read the usual way, so it may be a variant itself, up to kMaxBaseDepth bases, never in a
// cycle. Ids are shared: records of the variant may refer to the base's ids and add their own (unique across
// both), and every reference is checked again in the result. Messages name the variant, and for a fault of the
// base "base <base file>" after it; a place the variant wrote is its own JSON pointer. Only templates have bases.
// Lifetime: a TemplateDef points into its Registry, which must outlive it. Do not edit a parsed TemplateDef.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/math/math.h"
#include "engine/runtime/game_object.h"

namespace engine {

class World;

// One component record.
struct ComponentDef {
    const TypeInfo* type = nullptr;
    std::string id;
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object(); // checked: each member is a field of the type
    // Where the record is, for messages: its JSON pointer, after "base <file>: " for a record of a base.
    std::string path;
    // The fields a variant set over the record: the place of the "fields" object each was written in.
    std::map<std::string, std::string, std::less<>> fieldPaths;
};

// One object record; the transform is local to the parent.
struct ObjectDef {
    std::string id;
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0; // 0..31
    bool active = true;
    Vector3 position{0.0f};
    Quaternion rotation = Math::Identity();
    Vector3 scale{1.0f};
    int parent = -1; // index in TemplateDef::objects; -1 for a root
    std::vector<ComponentDef> components;
    std::string path; // as ComponentDef::path
};

enum class TreeKind { Template, Scene };

// A checked file: its objects in hierarchy order (each parent before its children, siblings in file order).
struct TemplateDef {
    struct Target {
        int object = -1;
        int component = -1; // -1 when the id names the object
    };
    // A part of an imported file's output and the JSON path in the file it was made from ("$origin").
    struct Origin {
        std::string imported;
        std::string source;
    };
    std::string source; // the file name that starts every message
    TreeKind kind = TreeKind::Template;
    const Registry* registry = nullptr;
    std::vector<ObjectDef> objects;
    std::map<std::string, Target, std::less<>> ids;
    std::vector<Origin> origins; // imported files only: messages name the file's own paths through these
};

// Deepest object hierarchy a file may have.
inline constexpr int kMaxHierarchyDepth = 128;
// Longest chain of bases a variant may stand on.
inline constexpr int kMaxBaseDepth = 16;

// Checks a parsed document. On failure returns null and sets error to "<source>: <JSON path>: <message>".
// With assetsRoot set, asset references must name existing files under it (and fields registered with an
// asset check have their files checked whole); a variant needs it to read its base.
std::shared_ptr<const TemplateDef> ParseTemplate(const nlohmann::json& document, const std::string& source,
                                                 const Registry& registry, TreeKind kind, std::string& error,
                                                 const std::string& assetsRoot = {});
// An error "<file>: <JSON path>: <message>" of an imported file's template, with the path made the file's own by
// the innermost origin at or above it ("<file>: <origin>: <path below it>: <message>"); others come back as they are.
std::string ToSourcePath(const std::string& error, const std::string& file,
                         const std::vector<TemplateDef::Origin>& origins);
// Reads assetsRoot/path and checks it; any thread. A document with a top-level "format" member is first handed
// to the registry's importer of that format, and its output is checked as the file; errors name the file.
std::shared_ptr<const TemplateDef> LoadTemplateFile(const std::string& assetsRoot, const std::string& path,
                                                    const Registry& registry, TreeKind kind, std::string& error);

// Where a template's root goes.
struct InstantiateDef {
    Transform* parent = nullptr;        // the root goes under it keeping the file's local pose; null: a root
    std::optional<Vector3> position;    // world position of the root, when given
    std::optional<Quaternion> rotation; // world rotation of the root, when given
};

// Creates a template's objects at once and returns the root; on failure nothing is created, null is returned
// and the error is written to error, or logged when error is null. Main thread.
GameObject* Instantiate(const TemplateDef& def, World& world, const InstantiateDef& where = {},
                        std::string* error = nullptr);

// Creates every root of a scene file in the world's active scene, at once; false, with nothing created and
// the error set, on failure. beforeActivation, when given, runs once the new objects exist with their fields
// and before any of their Awake calls (a single-mode scene load ends the old scene there). Main thread.
bool InstantiateScene(const TemplateDef& def, World& world, std::vector<GameObject*>& roots, std::string& error,
                      const std::function<void()>& beforeActivation = {});

class TemplateTree;

// A template instantiated over several frames: Step creates a few objects each frame under a root that is
// held inactive, Finish writes the fields, resolves the references and activates the tree. Destroying an
// unfinished build removes what it created. Main thread; the world must outlive the build.
class TemplateBuild {
public:
    TemplateBuild(std::shared_ptr<const TemplateDef> def, World& world, const InstantiateDef& where = {});
    ~TemplateBuild();
    TemplateBuild(const TemplateBuild&) = delete;
    TemplateBuild& operator=(const TemplateBuild&) = delete;

    // Creates up to maxObjects more objects (at least one). False on failure (the parent or a created object
    // was destroyed meanwhile): the partial tree is removed and error set.
    bool Step(size_t maxObjects, std::string& error);
    // True once every object exists.
    bool created() const;
    // Completes the tree (creating what is left first); the root, or null with error set and nothing left.
    GameObject* Finish(std::string& error);

private:
    void Cancel();
    std::shared_ptr<const TemplateDef> _def;
    World* _world;
    Ref<GameObject> _parent;
    bool _hasParent = false;
    std::optional<Vector3> _position;
    std::optional<Quaternion> _rotation;
    std::unique_ptr<TemplateTree> _tree;
    size_t _next = 0;
    bool _over = false;
};

} // namespace engine
