/*
 * Reads template and scene documents into a TemplateDef, and builds live object trees from one.
 * Loading goes from LoadTree, which runs an importer when the document names a format, to
 * ParseTree, which first reads the shape and ids and then checks the component fields against
 * those ids. Building goes through TemplateTree: Create makes the objects in the order of
 * def.objects, and Apply then fills their fields, with the tree itself resolving references.
 * Instantiate and InstantiateScene do this in one call, while TemplateBuild spreads Create over
 * several Step calls and applies in Finish. Both halves read fields with ReadComponentFields, and
 * indices into def.objects are what ties ids, parents and live objects together.
 */
#include "engine/assets/template.h"

#include <algorithm>
#include <limits>

#include "engine/assets/detail/template_reader.h"

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {
namespace assets_detail {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Objects and components share the one map def.ids, so an id may be used once in a tree whichever
// kind it names. The target holds the object index and the component index, with -1 as the
// component for an object's own id.
bool ReadId(const nlohmann::json& value, TemplateDef& def, TemplateDef::Target target, std::string& out,
            ReadContext& ctx) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        return codec::ExpectedGot(ctx, "a non-empty id string", value);
    out = value.get<std::string>();
    if (!def.ids.emplace(out, target).second) return ctx.Fail("duplicate id " + Quoted(out));
    return true;
}

// Must list the same keys as ReadObjectProperty handles: that function takes a key it does not
// recognise for "transform", so a key added here needs its own branch there.
bool IsObjectProperty(std::string_view key) {
    return key == "name" || key == "tag" || key == "active" || key == "layer" || key == "transform";
}

bool ReadObjectProperty(const std::string& key, const nlohmann::json& value, ObjectDef& object, ReadContext& ctx) {
    if (key == "name") return FieldCodec<std::string>::Read(value, object.name, ctx);
    if (key == "tag") return FieldCodec<std::string>::Read(value, object.tag, ctx);
    if (key == "active") return FieldCodec<bool>::Read(value, object.active, ctx);
    if (key == "layer") {
        long long layer = 0;
        // The bounds go to the reader, so a layer outside 0 to 31 is an error at its own path and
        // the narrowing cast below cannot lose anything.
        if (!codec::ReadWhole(value, 0, 31, layer, ctx)) return false;
        object.layer = static_cast<int>(layer);
        return true;
    }
    // What is left is "transform". Members the file leaves out keep the value already in object,
    // so a transform with just a position does not touch rotation or scale.
    if (!value.is_object()) return codec::ExpectedGot(ctx, "an object", value);
    for (auto it = value.begin(); it != value.end(); ++it) {
        auto at = ctx.At(it.key());
        const std::string& member = it.key();
        bool ok = member == "position"   ? FieldCodec<Vector3>::Read(it.value(), object.position, ctx)
                  : member == "rotation" ? FieldCodec<Quaternion>::Read(it.value(), object.rotation, ctx)
                  : member == "scale"    ? FieldCodec<Vector3>::Read(it.value(), object.scale, ctx)
                                         : ctx.Fail("unknown key " + Quoted(member) + " of a transform");
        if (!ok) return false;
    }
    return true;
}

// Reads the record's shape and keeps "fields" as raw JSON. The values are checked later, by
// CheckFields, because a reference among them may name an id that has not been read yet.
bool ReadComponent(const nlohmann::json& record, TemplateDef& def, int objectIndex, int componentIndex,
                   ComponentDef& out, ReadContext& ctx) {
    // Kept even if the record turns out bad; ReadComponentFields later builds its error paths from
    // it.
    out.path = ctx.path();
    if (!record.is_object()) return codec::ExpectedGot(ctx, "a component object", record);
    // The type is looked up ahead of the member loop because JSON object members come in key
    // order: "enabled" is visited before "type", and its check needs out.type.
    auto type = record.find("type");
    if (type == record.end()) return ctx.Fail("missing \"type\"");
    {
        auto at = ctx.At("type");
        if (!type->is_string()) return codec::ExpectedGot(ctx, "a type name", *type);
        out.type = def.registry->FindComponent(type->get_ref<const std::string&>());
        if (!out.type) return ctx.Fail("unknown component type " + Quoted(type->get<std::string>()));
    }
    for (auto it = record.begin(); it != record.end(); ++it) {
        const std::string& key = it.key();
        auto at = ctx.At(key);
        const nlohmann::json& value = it.value();
        if (key == "type") continue;
        if (key == "id") {
            if (!ReadId(value, def, {objectIndex, componentIndex}, out.id, ctx)) return false;
        } else if (key == "enabled") {
            if (!FieldCodec<bool>::Read(value, out.enabled, ctx)) return false;
            // An explicit true is accepted for any component. Refusing false for the rest is what
            // allows TemplateTree::Create to cast a disabled component to Behaviour.
            if (!out.enabled && !out.type->isBehaviour) return ctx.Fail(out.type->name + " has no enabled switch");
        } else if (key == "fields") {
            if (!value.is_object()) return codec::ExpectedGot(ctx, "an object", value);
            out.fields = value;
        } else {
            return ctx.Fail("unknown key " + Quoted(key) + " of a component");
        }
    }
    return true;
}

namespace {

// Reads one object record except its children, which it hands back for the walk.
bool ReadObject(const nlohmann::json& record, TemplateDef& def, int index, ReadContext& ctx,
                const nlohmann::json*& children) {
    if (!record.is_object()) return codec::ExpectedGot(ctx, "an object", record);
    for (auto it = record.begin(); it != record.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        auto at = ctx.At(key);
        ObjectDef& o = def.objects[static_cast<size_t>(index)];
        bool ok = true;
        if (key == "id") {
            ok = ReadId(value, def, {index, -1}, o.id, ctx);
        } else if (IsObjectProperty(key)) {
            ok = ReadObjectProperty(key, value, o, ctx);
        } else if (key == "components") {
            if (!value.is_array()) return codec::ExpectedGot(ctx, "an array", value);
            // ReadComponent records ids with index j before the component is in the list. That
            // holds because a failure ends the read, so component j lands at position j.
            for (size_t j = 0; j < value.size(); ++j) {
                auto atComponent = ctx.At(j);
                ComponentDef component;
                if (!ReadComponent(value[j], def, index, static_cast<int>(j), component, ctx)) return false;
                def.objects[static_cast<size_t>(index)].components.push_back(std::move(component));
            }
        } else if (key == "children") {
            if (!value.is_array()) return codec::ExpectedGot(ctx, "an array", value);
            // Points into the caller's document rather than copying, so the document must stay
            // alive and unchanged until ReadObjects has walked the children.
            children = &value;
        } else {
            ok = ctx.Fail("unknown key " + Quoted(key) + " of an object");
        }
        if (!ok) return false;
    }
    return true;
}

bool ReadTree(const nlohmann::json& document, TemplateDef& def, ReadContext& ctx) {
    if (!document.is_object()) return codec::ExpectedGot(ctx, "an object {\"objects\": [..]}", document);
    for (auto it = document.begin(); it != document.end(); ++it) {
        // Stray keys are refused before the objects are read, so a misspelt top-level key is
        // reported even when the objects are wrong too.
        if (it.key() == "objects") continue;
        auto at = ctx.At(it.key());
        return ctx.Fail("unknown key " + Quoted(it.key()));
    }
    auto roots = document.find("objects");
    if (roots == document.end()) return ctx.Fail("missing \"objects\"");
    {
        auto at = ctx.At("objects");
        if (!roots->is_array()) return codec::ExpectedGot(ctx, "an array", *roots);
        // Scenes may have any number of roots, including none. For templates, Instantiate relies
        // on getting exactly one root back, and TemplateBuild on object 0 being it.
        if (def.kind == TreeKind::Template && roots->size() != 1)
            return ctx.Fail("a template has exactly one root object, found " + std::to_string(roots->size()));
    }
    return ReadObjects(*roots, "/objects", -1, 1, def, ctx);
}

// Reads (or checks, with a null target) the fields of a component, each at the place it was written.
bool ReadComponentFields(const ComponentDef& c, void* target, ReadContext& ctx) {
    for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
        // A field listed in fieldPaths is reported at the place noted there, any other under its
        // component, for example "/objects/0/components/1/fields/_time". The path is set before
        // At, which appends the key to it.
        auto written = c.fieldPaths.find(it.key());
        ctx.SetPath(written != c.fieldPaths.end() ? written->second : c.path + "/fields");
        auto at = ctx.At(it.key());
        if (!at || !ReadField(*c.type, target, it.key(), it.value(), ctx)) return false;
    }
    // The last field read may have left the path somewhere else. A missing field has no place of
    // its own, so it is reported under the component. Checking this last means a bad value is
    // reported before a missing one.
    ctx.SetPath(c.path + "/fields");
    return CheckRequiredFields(*c.type, c.fields, ctx);
}

} // namespace

// Walks the hierarchy without recursion, so a deep file costs a bounded stack.
bool ReadObjects(const nlohmann::json& records, const std::string& path, int parent, int depth, TemplateDef& def,
                 ReadContext& ctx) {
    // One record still to be read, with the index of its parent in def.objects (-1 for a root) and
    // its level, counted from the depth the caller gives.
    struct Pending {
        const nlohmann::json* record;
        std::string path;
        int parent;
        int depth;
    };
    std::vector<Pending> stack;
    // Pushed backwards so that records are popped in file order. Roots A (with children a1 and a2)
    // and B come out as A, a1, a2, B at indices 0 to 3. A parent thus precedes its children, which
    // TemplateTree::Create needs to find the parent already made.
    for (size_t i = records.size(); i-- > 0;)
        stack.push_back({&records[i], path + "/" + std::to_string(i), parent, depth});
    while (!stack.empty()) {
        // Moved out before the pop, because pushing the children below may reallocate the stack.
        Pending p = std::move(stack.back());
        stack.pop_back();
        ctx.SetPath(p.path);
        if (p.depth > kMaxHierarchyDepth)
            return ctx.Fail("objects nested more than " + std::to_string(kMaxHierarchyDepth) + " levels deep");
        // The object takes its place in def.objects before its record is read: ReadObject
        // addresses it by this index, and the children pushed afterwards name it as their parent.
        int index = static_cast<int>(def.objects.size());
        ObjectDef object;
        object.parent = p.parent;
        object.path = p.path;
        def.objects.push_back(std::move(object));
        const nlohmann::json* children = nullptr;
        if (!ReadObject(*p.record, def, index, ctx, children)) return false;
        if (children)
            for (size_t i = children->size(); i-- > 0;)
                stack.push_back({&(*children)[i], p.path + "/children/" + std::to_string(i), index, p.depth + 1});
    }
    // Clears the place, so a later error in this context is not blamed on the last object read.
    ctx.SetPath({});
    return true;
}

// Builds def.ids anew from the ids stored in the objects. Targets are positions, so they go stale
// when objects or components are inserted, removed or moved. Unlike ReadId this reports no
// duplicates: emplace keeps the first holder in object order.
void IndexIds(TemplateDef& def) {
    def.ids.clear();
    for (size_t i = 0; i < def.objects.size(); ++i) {
        const ObjectDef& o = def.objects[i];
        if (!o.id.empty()) def.ids.emplace(o.id, TemplateDef::Target{static_cast<int>(i), -1});
        for (size_t j = 0; j < o.components.size(); ++j)
            if (!o.components[j].id.empty())
                def.ids.emplace(o.components[j].id, TemplateDef::Target{static_cast<int>(i), static_cast<int>(j)});
    }
}

} // namespace assets_detail

using namespace assets_detail;

namespace {

// Gives the index of the first component registered under exactly this name, or -1. Base types do
// not match: "Panel" does not find a component registered as "WinPanel".
int FindComponentOfType(const ObjectDef& object, std::string_view typeName) {
    for (size_t j = 0; j < object.components.size(); ++j)
        if (object.components[j].type->name == typeName) return static_cast<int>(j);
    return -1;
}

} // namespace

// Checks references against the ids of a parsed file.
class TemplateIds : public RefResolver {
public:
    // Keeps a reference, so the definition must outlive this resolver.
    explicit TemplateIds(const TemplateDef& def) : _def(def) {}

    // An object reference must name an object id and no component. A component reference has three
    // accepted forms: a component's own id, an object id with the name of a type that object has,
    // or an object id alone if the object has at least one component.
    std::string Check(const RefRecord& ref, RefKind kind) const override {
        auto it = _def.ids.find(ref.id);
        if (it == _def.ids.end()) return "unknown reference " + Quoted(ref.id);
        const TemplateDef::Target& t = it->second;
        if (kind == RefKind::Object) {
            if (t.component >= 0) return Quoted(ref.id) + " is a component, expected an object";
            if (!ref.component.empty()) return "a reference to an object names no component";
            return {};
        }
        if (t.component >= 0) {
            if (!ref.component.empty()) return Quoted(ref.id) + " is a component; \"component\" goes with object ids";
            return {};
        }
        const ObjectDef& o = _def.objects[static_cast<size_t>(t.object)];
        if (!ref.component.empty()) {
            if (FindComponentOfType(o, ref.component) < 0)
                return "object " + Quoted(ref.id) + " has no " + ref.component + " component";
            return {};
        }
        // With an object id alone, whether one of its components suits the field is not decided
        // here. Resolve also leaves the component null in that case, so the choice falls to the
        // code reading the field.
        if (o.components.empty()) return "object " + Quoted(ref.id) + " has no components";
        return {};
    }

    // Nothing is live during validation, so there is no target to give; TemplateTree overrides
    // this with the real lookup.
    ResolvedRef Resolve(const RefRecord&) const override { return {}; }

protected:
    const TemplateDef& _def;
};

// The live objects of one instantiation, and the resolver of its references.
class TemplateTree : public TemplateIds {
public:
    TemplateTree(const TemplateDef& def, World& world) : TemplateIds(def), _world(world) {}

    // Call with index 0, 1, 2 and so on, without gaps: the new object is appended to _objects and
    // _components, which are later read by definition index, and its parent must already be there.
    // Fields are left alone until Apply. With clone, just the root's name gets the suffix, so
    // "Enemy" becomes "Enemy(Clone)".
    GameObject* Create(size_t index, Transform* rootParent, bool clone, bool holdRootInactive) {
        const ObjectDef& o = _def.objects[index];
        bool root = o.parent < 0;
        Transform* parent = root ? rootParent : _objects[static_cast<size_t>(o.parent)].Get()->transform();
        GameObject* go = _world.CreateGameObject(root && clone ? o.name + "(Clone)" : o.name, parent);
        // Done before any component is attached, so a tree built over several steps is not active
        // in between. TemplateBuild::Finish gives the root its written state.
        if (root && holdRootInactive) go->SetActive(false);
        go->SetTag(o.tag);
        go->SetLayer(o.layer);
        go->transform()->SetLocalPosition(o.position);
        go->transform()->SetLocalRotation(o.rotation);
        go->transform()->SetLocalScale(o.scale);
        // Recorded before the components are made, so DestroyAll still reaches this object if
        // making one throws.
        _objects.emplace_back(go);
        _components.emplace_back();
        for (const ComponentDef& c : o.components) {
            // A disabled Behaviour is switched off before it is attached, so the object never
            // receives it enabled.
            auto made = c.type->createComponent();
            // The parser allows enabled false only for Behaviours.
            if (!c.enabled) static_cast<Behaviour*>(made.get())->SetEnabled(false);
            _components.back().emplace_back(go->AttachComponent(std::move(made)));
        }
        // A root held inactive is skipped because it is off already; Finish reads the definition's
        // active flag to decide whether to turn it on.
        if (!o.active && !(root && holdRootInactive)) go->SetActive(false);
        return go;
    }

    size_t createdCount() const { return _objects.size(); }
    GameObject* object(size_t index) const { return _objects[index].Get(); }

    // Looks at what has been created so far, so it holds for an empty tree and the first Step
    // passes it.
    bool AllAlive() const {
        for (auto& o : _objects)
            if (!o) return false;
        for (auto& list : _components)
            for (auto& c : list)
                if (!c) return false;
        return true;
    }

    // Fills the fields of the whole tree, so Create must have run for each object of the
    // definition. On failure some fields may already be written; the callers then destroy the
    // tree.
    bool Apply(std::string& error) {
        // Must come first: a destroyed component would give a null target, which ReadField takes
        // as a request to check the value without writing it, and the loss would go unnoticed.
        if (!AllAlive()) {
            error = _def.source + ": part of the tree was destroyed while it was built";
            return false;
        }
        // No assets root is passed, so asset files are not looked up again here; that belongs to
        // CheckFields.
        ReadContext ctx(*_def.registry, this, true);
        for (size_t i = 0; i < _def.objects.size(); ++i) {
            const ObjectDef& o = _def.objects[i];
            for (size_t j = 0; j < o.components.size(); ++j) {
                const ComponentDef& c = o.components[j];
                if (!ReadComponentFields(c, c.type->componentSelf(_components[i][j].Get()), ctx)) {
                    // An imported definition has paths of the generated document, so the message
                    // is turned back into a path of the file on disk.
                    error = ToSourcePath(_def.source + ": " + ctx.error(), _def.source, _def.origins);
                    return false;
                }
            }
        }
        return true;
    }

    // Destroys the roots, and the rest of the tree goes with them. Roots already gone are skipped,
    // so this also works on a partly built or partly destroyed tree.
    void DestroyAll() {
        for (size_t i = 0; i < _objects.size(); ++i)
            if (_def.objects[i].parent < 0)
                if (GameObject* go = _objects[i].Get()) _world.DestroyImmediate(go);
    }

    ResolvedRef Resolve(const RefRecord& ref) const override {
        // Relies on the reference having passed Check: at() throws for an unknown id.
        const TemplateDef::Target& t = _def.ids.at(ref.id);
        auto objectIndex = static_cast<size_t>(t.object);
        ResolvedRef r;
        r.object = _objects[objectIndex].Get();
        // A target {2, 1} gives component 1 of object 2. A target {2, -1} with a type name gives
        // the first component of that type on object 2, and without a name it gives the object
        // alone.
        int component = t.component >= 0         ? t.component
                        : !ref.component.empty() ? FindComponentOfType(_def.objects[objectIndex], ref.component)
                                                 : -1;
        if (component >= 0) r.component = _components[objectIndex][static_cast<size_t>(component)].Get();
        return r;
    }

private:
    World& _world;
    // Both lists run parallel to the definition: _objects[i] is def.objects[i], and
    // _components[i][j] is its component j. They hold Refs so that a target destroyed between
    // steps can be noticed.
    std::vector<Ref<GameObject>> _objects;
    std::vector<std::vector<Ref<Component>>> _components;
};

namespace {

// Runs after Create has written the template's local transform. A value that is not given leaves
// the template's own in place.
void Place(GameObject* root, const std::optional<Vector3>& position, const std::optional<Quaternion>& rotation) {
    if (rotation) root->transform()->SetRotation(*rotation);
    if (position) root->transform()->SetPosition(*position);
}

// Creates every object with activation held back, fills the fields, then lets Awake/OnEnable run.
bool BuildAtOnce(const TemplateDef& def, World& world, const InstantiateDef& where, bool clone,
                 std::vector<GameObject*>& roots, std::string& error,
                 const std::function<void()>& beforeActivation = {}) {
    TemplateTree tree(def, world);
    world.SuspendActivation();
    bool ok = false;
    try {
        for (size_t i = 0; i < def.objects.size(); ++i) {
            GameObject* go = tree.Create(i, where.parent, clone, false);
            if (def.objects[i].parent < 0) {
                Place(go, where.position, where.rotation);
                roots.push_back(go);
            }
        }
        // References may point forwards in the tree, so fields are filled after the last object
        // exists. beforeActivation then sees complete fields before activation resumes; if it
        // throws, the tree is undone like any other failure.
        bool applied = tree.Apply(error);
        if (applied && beforeActivation) beforeActivation();
        ok = applied;
    } catch (const std::exception& e) {
        error = def.source + ": instantiation failed: " + e.what();
    }
    // A failed tree is destroyed while activation is still suspended, so resuming does not wake
    // its components. Resuming is needed on failure too, to balance the suspend above.
    if (!ok) {
        tree.DestroyAll();
        roots.clear();
    }
    world.ResumeActivation();
    return ok;
}

} // namespace

namespace {

// Escapes a key for use in a JSON pointer: "a/b" becomes "a~1b" and "x~y" becomes "x~0y". Going
// character by character keeps the added tildes from being escaped again.
std::string PointerToken(const std::string& key) {
    std::string out;
    for (char c : key) out += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
    return out;
}

// Takes every "$origin" key out of an imported document, noting where it stood.
void TakeOrigins(nlohmann::json& value, const std::string& at, std::vector<TemplateDef::Origin>& out) {
    if (value.is_object()) {
        // The key has to go because the template reader refuses keys it does not know. It is
        // erased before the members are walked, as erasing would invalidate the loop's iterator. A
        // value that is not a string is dropped without being noted.
        if (auto it = value.find("$origin"); it != value.end()) {
            if (it->is_string()) out.push_back({at, it->get<std::string>()});
            value.erase(it);
        }
        for (auto it = value.begin(); it != value.end(); ++it)
            TakeOrigins(it.value(), at + "/" + PointerToken(it.key()), out);
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) TakeOrigins(value[i], at + "/" + std::to_string(i), out);
    }
}

} // namespace

// Rewrites the path in an error to the part of the source it was made from. With the origin
// "/objects/0" made from "/player", "ui.json: /objects/0/components/1: bad" becomes "ui.json:
// /player: /components/1: bad". An error that does not start with the file name and a path, or
// lies under no origin, comes back unchanged.
std::string ToSourcePath(const std::string& error, const std::string& file,
                         const std::vector<TemplateDef::Origin>& origins) {
    const std::string head = file + ": ";
    if (origins.empty() || error.rfind(head, 0) != 0) return error;
    const size_t pointerEnd = error.find(": ", head.size());
    if (pointerEnd == std::string::npos || error.compare(head.size(), 1, "/") != 0) return error;
    const std::string pointer = error.substr(head.size(), pointerEnd - head.size());
    const TemplateDef::Origin* best = nullptr;
    for (const TemplateDef::Origin& o : origins) {
        // The match must end at a token boundary, or the origin of "/objects/1" would claim errors
        // in "/objects/10". Of several enclosing origins the longest path wins, as it is the
        // nearest.
        const bool under = pointer.rfind(o.imported, 0) == 0 &&
                           (pointer.size() == o.imported.size() || pointer[o.imported.size()] == '/');
        if (under && (!best || o.imported.size() > best->imported.size())) best = &o;
    }
    if (!best) return error;
    // What lies below the origin is named as a path inside what it made ("/player/rig: /components/0/...").
    const std::string below = pointer.substr(best->imported.size());
    return head + (best->source.empty() ? std::string("/") : best->source) + (below.empty() ? "" : ": " + below) +
           error.substr(pointerEnd);
}

namespace assets_detail {

// The checking pass: null targets mean nothing is written. It needs def.ids and the component
// lists complete, and stops at the first error in object order. With an assets root, asset
// references are checked against the files as well.
bool CheckFields(const TemplateDef& def, const std::string& assetsRoot, std::string& error) {
    TemplateIds ids(def);
    ReadContext fields(*def.registry, &ids, false, assetsRoot);
    for (const ObjectDef& o : def.objects) {
        for (const ComponentDef& c : o.components) {
            if (!ReadComponentFields(c, nullptr, fields)) {
                error = def.source + ": " + fields.error();
                return false;
            }
        }
    }
    return true;
}

std::shared_ptr<const TemplateDef> ParseTree(const nlohmann::json& document, const std::string& source,
                                             const Registry& registry, TreeKind kind, std::string& error,
                                             const std::string& assetsRoot, BaseChain& chain) {
    if (document.is_object() && document.contains("base"))
        return ParseVariant(document, source, registry, kind, error, assetsRoot, chain);
    auto def = std::make_shared<TemplateDef>();
    def->source = source;
    def->kind = kind;
    def->registry = &registry;
    // This pass writes names, transforms and ids into the definition, so it applies. It has no
    // resolver because it leaves component fields, where references live, unread.
    ReadContext shape(registry, nullptr, true);
    if (!ReadTree(document, *def, shape)) {
        error = source + ": " + shape.error();
        return nullptr;
    }
    // Fields come second: a reference may name an id that appears later in the file.
    if (!CheckFields(*def, assetsRoot, error)) return nullptr;
    return def;
}

std::shared_ptr<const TemplateDef> LoadTree(const std::string& assetsRoot, const std::string& path,
                                            const Registry& registry, TreeKind kind, std::string& error,
                                            BaseChain& chain) {
    nlohmann::json document;
    if (!ReadAssetJson(assetsRoot, path, document, error)) return nullptr;
    // The same name goes into the errors here and into the definition as its source; ToSourcePath
    // recognises messages by that prefix.
    const std::string file = AssetFileName(assetsRoot, path);
    // A document that is not an object counts as having no format, and ParseTree reports what is
    // wrong with it.
    auto format = document.is_object() ? document.find("format") : document.end();
    if (format == document.end()) return ParseTree(document, file, registry, kind, error, assetsRoot, chain);

    if (!format->is_string() || format->get_ref<const std::string&>().empty()) {
        error = file + ": /format: expected a format name, got " + format->dump();
        return nullptr;
    }
    const TemplateImporter* importer = registry.FindImporter(format->get_ref<const std::string&>());
    if (!importer) {
        error = file + ": /format: unknown format " + Quoted(format->get<std::string>());
        return nullptr;
    }
    nlohmann::json imported;
    std::string why;
    bool ok = false;
    try {
        ok = (*importer)(document, ImportSource{assetsRoot, path}, imported, why);
    } catch (const std::exception& e) {
        // Loads run on worker threads: a throwing importer must become this file's error, not a lost thread.
        ok = false;
        why = std::string("import failed: ") + e.what();
    }
    if (!ok) {
        error = file + ": " + (why.empty() ? "the " + format->get<std::string>() + " importer refused the file" : why);
        return nullptr;
    }
    std::vector<TemplateDef::Origin> origins;
    // Must run before ParseTree, which would refuse the "$origin" keys.
    TakeOrigins(imported, "", origins);
    auto def = ParseTree(imported, file, registry, kind, error, assetsRoot, chain);
    if (!def) {
        error = ToSourcePath(error, file, origins);
        return nullptr;
    }
    // Just made and not yet shared: the origins go with it, for the messages of its instantiation.
    std::const_pointer_cast<TemplateDef>(def)->origins = std::move(origins);
    return def;
}

} // namespace assets_detail

// Takes a document already in template form. Importers are run by LoadTree alone, so "format" gets
// no special treatment here.
std::shared_ptr<const TemplateDef> ParseTemplate(const nlohmann::json& document, const std::string& source,
                                                 const Registry& registry, TreeKind kind, std::string& error,
                                                 const std::string& assetsRoot) {
    BaseChain chain{{""}, 0};
    return ParseTree(document, source, registry, kind, error, assetsRoot, chain);
}

std::shared_ptr<const TemplateDef> LoadTemplateFile(const std::string& assetsRoot, const std::string& path,
                                                    const Registry& registry, TreeKind kind, std::string& error) {
    BaseChain chain{{path}, 0};
    return LoadTree(assetsRoot, path, registry, kind, error, chain);
}

GameObject* Instantiate(const TemplateDef& def, World& world, const InstantiateDef& where, std::string* error) {
    std::string message;
    std::vector<GameObject*> roots;
    // BuildAtOnce leaves roots empty when it fails and a parsed template has one root, so the
    // count below tells success from failure. The message goes to the caller if error is given,
    // otherwise to the log.
    if (def.kind != TreeKind::Template)
        message = def.source + ": a scene file cannot be instantiated as a template";
    else
        BuildAtOnce(def, world, where, true, roots, message);
    if (roots.size() == 1) return roots.front();
    if (error)
        *error = message;
    else
        Debug::LogError(message);
    return nullptr;
}

bool InstantiateScene(const TemplateDef& def, World& world, std::vector<GameObject*>& roots, std::string& error,
                      const std::function<void()>& beforeActivation) {
    // Roots keep their written names and places, without a parent. On failure the list stays
    // empty; a scene without objects succeeds with an empty list too.
    roots.clear();
    return BuildAtOnce(def, world, {}, false, roots, error, beforeActivation);
}

// ---- TemplateBuild ----

TemplateBuild::TemplateBuild(std::shared_ptr<const TemplateDef> def, World& world, const InstantiateDef& where)
    : _def(std::move(def)), _world(&world), _position(where.position), _rotation(where.rotation) {
    if (where.parent) {
        // _hasParent remembers that a parent was asked for, so one destroyed between steps is an
        // error instead of the tree being built without a parent.
        _parent = where.parent->gameObject();
        _hasParent = true;
    }
    // The tree keeps a reference to the definition, which _def keeps alive between steps. The
    // world is not owned and must outlive the build.
    _tree = std::make_unique<TemplateTree>(*_def, world);
}

TemplateBuild::~TemplateBuild() {
    // A build dropped before Finish takes its half-made objects with it; after a successful Finish
    // the tree is left in the world.
    if (!_over) Cancel();
}

// Does not test _over itself: called after a successful Finish, it would destroy the finished
// tree.
void TemplateBuild::Cancel() {
    _tree->DestroyAll();
    _over = true;
}

bool TemplateBuild::created() const { return _next >= _def->objects.size(); }

// Creates up to maxObjects more objects, and at least one, so that even 0 makes progress: ten
// objects with a limit of 4 take steps of 4, 4 and 2. True means nothing went wrong; created()
// tells whether all objects exist. A failure destroys the tree and ends the build.
bool TemplateBuild::Step(size_t maxObjects, std::string& error) {
    if (_over) {
        error = _def->source + ": the build is already over";
        return false;
    }
    if (_def->kind != TreeKind::Template) {
        error = _def->source + ": a scene file cannot be instantiated as a template";
        Cancel();
        return false;
    }
    // Frames may pass between steps, so the parent and what was built are checked again before
    // anything is attached to them.
    if ((_hasParent && !_parent) || !_tree->AllAlive()) {
        error = _def->source + ": the parent or part of the tree was destroyed while it was built";
        Cancel();
        return false;
    }
    try {
        for (size_t n = std::max<size_t>(maxObjects, 1); n > 0 && !created(); --n, ++_next) {
            GameObject* go = _tree->Create(_next, _hasParent ? _parent->transform() : nullptr, true, true);
            // Object 0 is the root, and it is placed before its children are created under it.
            if (_next == 0) Place(go, _position, _rotation);
        }
    } catch (const std::exception& e) {
        error = _def->source + ": instantiation failed: " + e.what();
        Cancel();
        return false;
    }
    return true;
}

GameObject* TemplateBuild::Finish(std::string& error) {
    // Creates whatever the steps have left in one go. A build cancelled part way also comes
    // through here, and Step reports it as over.
    if (!created() && !Step(std::numeric_limits<size_t>::max(), error)) return nullptr;
    if (_over) {
        error = _def->source + ": the build is already over";
        return nullptr;
    }
    bool ok = false;
    try {
        ok = (!_hasParent || _parent) && _tree->Apply(error);
        if (!ok && error.empty()) error = _def->source + ": the parent was destroyed while the tree was built";
    } catch (const std::exception& e) {
        error = _def->source + ": instantiation failed: " + e.what();
    }
    if (!ok) {
        Cancel();
        return nullptr;
    }
    // Set before the root is activated, so code that activation runs finds the build over, and
    // dropping the build there does not destroy the tree.
    _over = true;
    GameObject* root = _tree->object(0);
    // Create held the root inactive whatever the file said. A root written as inactive stays so,
    // and switching it on is left to the caller.
    if (_def->objects.front().active) root->SetActive(true);
    return root;
}

} // namespace engine
