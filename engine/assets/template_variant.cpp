// Variants: a template written as its base plus overrides (the form is described in template.h).

#include <algorithm>

#include "engine/assets/detail/template_reader.h"

namespace engine::assets_detail {
namespace {

// A new action needs an entry here, its own branch in Apply and a mention in the message Apply
// gives when no action is found. With the entry alone it would run through to the end of Apply and
// be handled as "removeComponent".
constexpr const char* kActions[] = {"set", "component", "addComponents", "addChildren", "remove", "removeComponent"};

bool IsAction(std::string_view key) {
    return std::find(std::begin(kActions), std::end(kActions), key) != std::end(kActions);
}

// The base's tree while the overrides of a variant apply to it: the base's objects, then those the overrides add,
// with marks on those taken away. Finish puts what is left back in hierarchy order.
class VariantTree {
public:
    // Keeps a reference to def and edits it in place, so the definition must outlive the tree.
    // baseFile is used in messages only.
    VariantTree(TemplateDef& def, std::string baseFile) : _def(def), _base(std::move(baseFile)) {}

    // Applies one override record; ctx is at its place.
    bool Apply(const nlohmann::json& record, ReadContext& ctx) {
        // A failed override can leave the tree partly changed, for example "set" written on some
        // objects only. Nothing is rolled back here, because ParseVariant drops the whole
        // definition on the first failure.
        if (!record.is_object()) return codec::ExpectedGot(ctx, "an override object", record);
        std::string action;
        for (auto it = record.begin(); it != record.end(); ++it) {
            const std::string& key = it.key();
            // These keys qualify an action and are not one themselves. They are let through here,
            // and Belongs then checks that each goes with the action found.
            if (key == "at" || key == "withChildren" || key == "fields" || key == "enabled") continue;
            auto at = ctx.At(key);
            if (!IsAction(key)) return ctx.Fail("unknown key " + Quoted(key) + " of an override");
            // Members of a json object are iterated in key order, not file order. A record with
            // "set" and "remove" therefore takes "remove" first and reports the error at "set".
            if (!action.empty())
                return ctx.Fail("an override does one thing: " + Quoted(action) + " or " + Quoted(key));
            action = key;
        }
        if (action.empty())
            return ctx.Fail(
                "an override needs one of \"set\", \"component\", \"addComponents\", \"addChildren\", "
                "\"remove\", \"removeComponent\"");
        // Without these checks a stray qualifier, such as "fields" beside "set", would be silently
        // ignored, since the loop above accepts it and Set does not read it.
        if (!Belongs(record, "withChildren", action == "set", "\"set\"", ctx) ||
            !Belongs(record, "fields", action == "component", "\"component\"", ctx) ||
            !Belongs(record, "enabled", action == "component", "\"component\"", ctx))
            return false;

        auto path = record.find("at");
        if (path == record.end()) return ctx.Fail("missing \"at\"");
        std::string namePath;
        int object = -1;
        {
            // The step into "at" ends with this block, so that errors of the action below point at
            // the action's own keys and not at "at".
            auto at = ctx.At("at");
            if (!FieldCodec<std::string>::Read(*path, namePath, ctx)) return false;
            object = Find(namePath, ctx);
            if (object < 0) return false;
        }
        // The record is const, and operator[] on a const json object requires the key to exist. It
        // does, as action was taken from the record's own keys.
        const nlohmann::json& value = record[action];
        if (action == "set") return Set(object, value, record, ctx);
        if (action == "component") return SetComponent(object, namePath, record, ctx);
        if (action == "addComponents") return AddComponents(object, value, ctx);
        if (action == "addChildren") return AddChildren(object, value, ctx);
        auto at = ctx.At(action);
        if (action == "remove") {
            // Only a literal true is accepted, so "remove": false is an error and not an override
            // without effect.
            if (!value.is_boolean() || !value.get<bool>()) return codec::ExpectedGot(ctx, "true", value);
            // Index 0 is the root. Finish starts its walk there and a template has exactly one
            // root, so it has to stay.
            if (object == 0) return ctx.Fail("the root cannot be removed");
            MarkRemoved(object);
            return true;
        }
        // "removeComponent" is the one action left at this point. The step into its key is still
        // open, so FindComponent reports at the right place.
        int component = FindComponent(object, namePath, value, ctx);
        if (component < 0) return false;
        auto& components = _def.objects[static_cast<size_t>(object)].components;
        // Later components of the object move down by one, which leaves component indices in
        // _def.ids out of date until Finish indexes the ids again.
        components.erase(components.begin() + component);
        return true;
    }

    // Hierarchy order again (depth first; children in order, those the base had first) without what was taken
    // away, and the ids indexed anew.
    void Finish() {
        // Child lists are built from the old parent indices before any object is moved or
        // renumbered. Objects below a removed one still get into a list, but the walk never
        // reaches them, so they are dropped with it.
        std::vector<std::vector<int>> children(_def.objects.size());
        for (size_t i = 1; i < _def.objects.size(); ++i)
            if (!IsRemoved(static_cast<int>(i)))
                children[static_cast<size_t>(_def.objects[i].parent)].push_back(static_cast<int>(i));
        std::vector<ObjectDef> ordered;
        std::vector<int> newIndex(_def.objects.size(), -1);
        // An explicit stack gives the depth-first order. With root 0, its children 1 and 3, and 2
        // and an added 4 below 1, the objects come out as 0, 1, 2, 4, 3, and object 4 ends up at
        // index 3.
        std::vector<int> stack{0};
        while (!stack.empty()) {
            int old = stack.back();
            stack.pop_back();
            newIndex[static_cast<size_t>(old)] = static_cast<int>(ordered.size());
            ObjectDef& o = _def.objects[static_cast<size_t>(old)];
            // A parent is taken off the stack before its children are pushed, so its new index is
            // already known here. The parent must be rewritten before the object is moved into
            // ordered.
            if (o.parent >= 0) o.parent = newIndex[static_cast<size_t>(o.parent)];
            ordered.push_back(std::move(o));
            const auto& below = children[static_cast<size_t>(old)];
            // Pushed in reverse so that the first child is on top of the stack and comes out
            // first, keeping siblings in order.
            stack.insert(stack.end(), below.rbegin(), below.rend());
        }
        _def.objects = std::move(ordered);
        IndexIds(_def);
    }

private:
    // A key that only goes with one action.
    static bool Belongs(const nlohmann::json& record, const char* key, bool fits, const char* action,
                        ReadContext& ctx) {
        if (fits || !record.contains(key)) return true;
        auto at = ctx.At(key);
        return ctx.Fail(Quoted(key) + " goes with " + action);
    }

    // Only the object itself is marked. What is below it needs no mark, because Find, Children and
    // Finish go down from the root and stop at a marked object.
    void MarkRemoved(int index) {
        // Grows only as far as the marked index. Objects appended later may lie past the end,
        // which IsRemoved reads as kept.
        if (_removed.size() <= static_cast<size_t>(index)) _removed.resize(static_cast<size_t>(index) + 1, false);
        _removed[static_cast<size_t>(index)] = true;
    }
    bool IsRemoved(int index) const {
        return static_cast<size_t>(index) < _removed.size() && _removed[static_cast<size_t>(index)];
    }

    std::vector<int> Children(int index) const {
        std::vector<int> out;
        // Starts at 1 because the root is nobody's child. Added objects stand after the base's in
        // the list, so index order is also sibling order.
        for (size_t i = 1; i < _def.objects.size(); ++i)
            if (_def.objects[i].parent == index && !IsRemoved(static_cast<int>(i))) out.push_back(static_cast<int>(i));
        return out;
    }

    // The object a name path leads to from the root, or -1 with the error recorded.
    int Find(const std::string& namePath, ReadContext& ctx) const {
        // An empty path skips the loop and gives the root. Names are compared as they are now, so
        // an object renamed by an earlier override answers only to its new name.
        int current = 0;
        size_t start = 0;
        while (!namePath.empty() && start <= namePath.size()) {
            // Without a further slash, find gives npos and min turns it into the length. For "a/b"
            // the first round takes "a" and sets start to 2, the second takes "b" and sets start
            // to 4, past the length of 3, which ends the loop. A trailing slash asks for a child
            // with an empty name.
            size_t end = std::min(namePath.find('/', start), namePath.size());
            const std::string_view name = std::string_view(namePath).substr(start, end - start);
            int found = -1;
            for (int child : Children(current)) {
                // The search goes on after a match, since a second sibling of the same name makes
                // the path ambiguous and has to be an error.
                if (_def.objects[static_cast<size_t>(child)].name != name) continue;
                if (found >= 0) {
                    ctx.Fail("two objects answer to " + Quoted(namePath.substr(0, end)) + " in base " + _base);
                    return -1;
                }
                found = child;
            }
            if (found < 0) {
                ctx.Fail("no object " + Quoted(namePath) + " in base " + _base);
                return -1;
            }
            current = found;
            start = end + 1;
        }
        return current;
    }

    // The index of the one component of the type a record names on the object, or -1 with the error recorded.
    int FindComponent(int object, const std::string& namePath, const nlohmann::json& typeName, ReadContext& ctx) const {
        if (!typeName.is_string()) {
            codec::ExpectedGot(ctx, "a component type name", typeName);
            return -1;
        }
        const std::string& name = typeName.get_ref<const std::string&>();
        // An unregistered type gets a message of its own, so that a misspelt name is told apart
        // from a known type the object does not have.
        if (!_def.registry->FindComponent(name)) {
            ctx.Fail("unknown component type " + Quoted(name));
            return -1;
        }
        const auto& components = _def.objects[static_cast<size_t>(object)].components;
        int found = -1, count = 0;
        for (size_t j = 0; j < components.size(); ++j)
            if (components[j].type->name == name) {
                if (found < 0) found = static_cast<int>(j);
                ++count;
            }
        if (count == 0) ctx.Fail("object " + Quoted(namePath) + " has no " + name + " component in base " + _base);
        if (count > 1)
            ctx.Fail("object " + Quoted(namePath) + " has " + std::to_string(count) + " " + name +
                     " components; an override names a component alone of its type");
        return count == 1 ? found : -1;
    }

    bool Set(int object, const nlohmann::json& value, const nlohmann::json& record, ReadContext& ctx) {
        bool withChildren = false;
        if (auto flag = record.find("withChildren"); flag != record.end()) {
            auto at = ctx.At("withChildren");
            if (!FieldCodec<bool>::Read(*flag, withChildren, ctx)) return false;
        }
        // The list grows while it is walked: each target appends its own children, so the whole
        // subtree is gathered level by level. All targets are fixed as indices before anything is
        // written, so a "name" in the same "set" has no influence on them.
        std::vector<int> targets{object};
        for (size_t i = 0; withChildren && i < targets.size(); ++i) {
            std::vector<int> below = Children(targets[i]);
            targets.insert(targets.end(), below.begin(), below.end());
        }
        auto at = ctx.At("set");
        if (!value.is_object()) return codec::ExpectedGot(ctx, "an object", value);
        for (auto it = value.begin(); it != value.end(); ++it) {
            auto atKey = ctx.At(it.key());
            if (!IsObjectProperty(it.key()))
                return ctx.Fail("\"set\" writes name, tag, active, layer and transform, not " + Quoted(it.key()));
            for (int target : targets)
                if (!ReadObjectProperty(it.key(), it.value(), _def.objects[static_cast<size_t>(target)], ctx))
                    return false;
        }
        return true;
    }

    bool SetComponent(int object, const std::string& namePath, const nlohmann::json& record, ReadContext& ctx) {
        int index = -1;
        {
            auto at = ctx.At("component");
            index = FindComponent(object, namePath, record["component"], ctx);
            if (index < 0) return false;
        }
        ComponentDef& c = _def.objects[static_cast<size_t>(object)].components[static_cast<size_t>(index)];
        // A record that names a component but changes nothing is refused.
        if (!record.contains("fields") && !record.contains("enabled"))
            return ctx.Fail("\"component\" needs \"fields\" or \"enabled\"");
        if (auto fields = record.find("fields"); fields != record.end()) {
            auto at = ctx.At("fields");
            if (!fields->is_object()) return codec::ExpectedGot(ctx, "an object", *fields);
            // Each field is checked, with the rest of the tree, once every override is in.
            for (auto it = fields->begin(); it != fields->end(); ++it) {
                // The value is replaced whole, not merged: an object or array from the base is
                // lost entirely. When several overrides write the same field, the last one wins,
                // and its place is the one kept for messages.
                c.fields[it.key()] = it.value();
                c.fieldPaths[it.key()] = ctx.path();
            }
        }
        if (auto enabled = record.find("enabled"); enabled != record.end()) {
            auto at = ctx.At("enabled");
            if (!FieldCodec<bool>::Read(*enabled, c.enabled, ctx)) return false;
            // Only switching off is refused for a type that is not a behaviour; "enabled": true is
            // accepted there.
            if (!c.enabled && !c.type->isBehaviour) return ctx.Fail(c.type->name + " has no enabled switch");
        }
        return true;
    }

    bool AddComponents(int object, const nlohmann::json& records, ReadContext& ctx) {
        auto at = ctx.At("addComponents");
        if (!records.is_array()) return codec::ExpectedGot(ctx, "an array", records);
        auto& components = _def.objects[static_cast<size_t>(object)].components;
        for (size_t j = 0; j < records.size(); ++j) {
            auto atRecord = ctx.At(j);
            ComponentDef component;
            // The index passed is the one the record takes when it is pushed below, so it must be
            // read from the current size on each round.
            if (!ReadComponent(records[j], _def, object, static_cast<int>(components.size()), component, ctx))
                return false;
            components.push_back(std::move(component));
        }
        return true;
    }

    bool AddChildren(int object, const nlohmann::json& records, ReadContext& ctx) {
        std::string path = ctx.path();
        codec::AppendPointerToken(path, "addChildren");
        if (!records.is_array()) {
            auto at = ctx.At("addChildren");
            return codec::ExpectedGot(ctx, "an array", records);
        }
        // Counts the levels from the root down to the object, with the root as 1. Adding below a
        // child of the root gives depth 2, so the new records start at 3, their depth in the whole
        // tree and not in the record.
        int depth = 1;
        for (int i = object; _def.objects[static_cast<size_t>(i)].parent >= 0;
             i = _def.objects[static_cast<size_t>(i)].parent)
            ++depth;
        // ReadObjects places ctx itself, so it runs outside any step into the record.
        return ReadObjects(records, path, object, depth + 1, _def, ctx);
    }

    TemplateDef& _def;
    std::string _base;
    std::vector<bool> _removed; // by index; objects past its end are kept
};

} // namespace

namespace {

// Reads and checks the top level of a variant and the path of its base.
bool ReadBasePath(const nlohmann::json& document, TreeKind kind, const std::string& assetsRoot, const BaseChain& chain,
                  std::string& basePath, ReadContext& ctx) {
    // A variant holds nothing but "base" and "overrides", so "objects" beside "base" is an error.
    // "overrides" may be left out, but when present it must be an array.
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() == "base" || it.key() == "overrides") continue;
        auto at = ctx.At(it.key());
        return ctx.Fail("unknown key " + Quoted(it.key()) + " of a variant");
    }
    if (auto overrides = document.find("overrides"); overrides != document.end() && !overrides->is_array()) {
        auto at = ctx.At("overrides");
        return codec::ExpectedGot(ctx, "an array", *overrides);
    }
    auto at = ctx.At("base");
    if (kind != TreeKind::Template) return ctx.Fail("only a template can have a base");
    // The caller must have made sure that "base" exists, as operator[] on a const json object does
    // not allow a missing key.
    if (!FieldCodec<std::string>::Read(document["base"], basePath, ctx)) return false;
    if (std::string why = CheckAssetPath(basePath); !why.empty()) return ctx.Fail(why);
    if (assetsRoot.empty()) return ctx.Fail("a base is read from the assets folder, and none was given");
    // Compares with the files now being read. With x, a and b in the chain and a as the next base,
    // the message shows "a -> b -> a" and leaves out x, which is not part of the cycle.
    auto seen = std::find(chain.files.begin(), chain.files.end(), basePath);
    if (seen != chain.files.end()) {
        std::string cycle;
        for (auto it = seen; it != chain.files.end(); ++it) cycle += *it + " -> ";
        return ctx.Fail("the bases form a cycle: " + cycle + basePath);
    }
    if (chain.depth >= kMaxBaseDepth)
        return ctx.Fail("bases stacked more than " + std::to_string(kMaxBaseDepth) + " deep");
    return true;
}

} // namespace

std::shared_ptr<const TemplateDef> ParseVariant(const nlohmann::json& document, const std::string& source,
                                                const Registry& registry, TreeKind kind, std::string& error,
                                                const std::string& assetsRoot, BaseChain& chain) {
    ReadContext ctx(registry, nullptr, true);
    auto fail = [&]() -> std::shared_ptr<const TemplateDef> {
        error = source + ": " + ctx.error();
        return nullptr;
    };
    std::string basePath;
    if (!ReadBasePath(document, kind, assetsRoot, chain, basePath, ctx)) return fail();
    // The chain holds this base only while LoadTree runs, so that variants further down can see
    // it. Both entries are taken back before the result is looked at, which leaves the chain as it
    // was on failure too.
    chain.files.push_back(basePath);
    ++chain.depth;
    std::string baseError;
    auto base = LoadTree(assetsRoot, basePath, registry, kind, baseError, chain);
    --chain.depth;
    chain.files.pop_back();
    if (!base) {
        error = source + ": base " + baseError;
        return nullptr;
    }

    // The loaded base is const and shared, so the overrides work on a copy.
    auto def = std::make_shared<TemplateDef>(*base);
    def->source = source;
    const std::string fromBase = "base " + base->source + ": ";
    // Places taken over from the base get their prefix before any override runs, so that places
    // this variant writes stay plain pointers. Through two levels the prefixes stack up, as in
    // "base b.json: base a.json: " before the pointer.
    for (ObjectDef& o : def->objects) {
        o.path = fromBase + o.path;
        for (ComponentDef& c : o.components) {
            c.path = fromBase + c.path;
            for (auto& [field, place] : c.fieldPaths) place = fromBase + place;
        }
    }
    VariantTree tree(*def, base->source);
    if (auto overrides = document.find("overrides"); overrides != document.end()) {
        for (size_t i = 0; i < overrides->size(); ++i) {
            ctx.SetPath("/overrides/" + std::to_string(i));
            if (!tree.Apply((*overrides)[i], ctx)) return fail();
        }
    }
    // Must come before CheckFields: until then removed objects are still in the list and the ids
    // hold old indices.
    tree.Finish();
    // References are checked in the result: an override may remove what the base refers to.
    if (!CheckFields(*def, assetsRoot, error)) return nullptr;
    return def;
}

} // namespace engine::assets_detail
