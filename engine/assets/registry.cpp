/*
 * Turns JSON values into C++ fields by way of tables of registered types. The Registry part stores
 * types, enums and importers under names and C++ types; ReadFields walks a JSON object and hands
 * each key to the matching field's reader, which calls the codecs at the end and may come back to
 * ReadFields for nested records. A ReadContext travels through all of it, holding the JSON path,
 * the nesting depth and the first error. Types must be registered before values that use them are
 * read.
 */
#include "engine/assets/registry.h"

#include <cxxabi.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// Not owned. The first registry built while this is null takes the place, and SetCurrent can
// replace it.
Registry* g_current = nullptr;

// Gives a readable type name for messages, falling back to the raw name if demangling fails.
// Namespaces are cut only from names without template arguments: engine::Color becomes Color, but
// cutting std::vector<engine::Color> at its last "::" would leave "Color>".
std::string Demangled(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    if (name.find('<') == std::string::npos) {
        auto colon = name.rfind("::");
        if (colon != std::string::npos) name = name.substr(colon + 2);
    }
    return name;
}

} // namespace

// ---- ReadContext ----

ReadContext::ReadContext(const Registry& registry, const RefResolver* refs, bool applying, std::string assetsRoot)
    : _registry(&registry), _refs(refs), _applying(applying), _assetsRoot(std::move(assetsRoot)) {}

// Undoes one At: the path is cut back to its length before the token and the level is given back.
// Scopes must therefore end in reverse order of their making, which local variables do by
// themselves.
ReadContext::Scope::~Scope() {
    _ctx->_path.resize(_length);
    --_ctx->_depth;
}

// Enters a member of an object for as long as the returned Scope lives. The length is taken before
// the key is appended so that the Scope can restore it. Path and depth grow even when the limit is
// passed, because the Scope takes both back either way, and the error then names the place that
// was too deep.
ReadContext::Scope ReadContext::At(std::string_view key) {
    size_t length = _path.size();
    codec::AppendPointerToken(_path, key);
    bool ok = ++_depth <= kMaxDepth;
    if (!ok) Fail("values nested more than " + std::to_string(kMaxDepth) + " levels deep");
    return Scope(*this, length, ok);
}

ReadContext::Scope ReadContext::At(size_t index) {
    size_t length = _path.size();
    _path += '/';
    _path += std::to_string(index);
    bool ok = ++_depth <= kMaxDepth;
    if (!ok) Fail("values nested more than " + std::to_string(kMaxDepth) + " levels deep");
    return Scope(*this, length, ok);
}

// Keeps the first error only, so the innermost reader's message survives while its callers return
// false one after another. Returning false lets a reader fail in one statement. At path /pivot the
// message "must be set" is stored as "/pivot: must be set".
bool ReadContext::Fail(const std::string& message) {
    if (_error.empty()) _error = _path.empty() ? message : _path + ": " + message;
    return false;
}

// ---- types ----

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// The registered name comes first because it is the one a file's author knows; the C++ name is the
// last resort.
std::string TypeLabel(const Registry& registry, const std::type_info& type) {
    if (const TypeInfo* info = registry.FindType(type)) return info->name;
    if (const EnumInfo* info = registry.FindEnum(type)) return info->name;
    return Demangled(type);
}

// Reads the keys that are present, in the JSON object's order, and stops at the first failure. The
// target is null when a polymorphic entry is only being checked, so it is passed on to the field
// readers and not used here.
bool ReadFields(const TypeInfo& info, void* target, const nlohmann::json& object, ReadContext& ctx,
                std::string_view skip) {
    if (!object.is_object()) return codec::ExpectedGot(ctx, "an object", object);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        // The skipped key belongs to the caller, as "type" does for a polymorphic entry; without
        // this it would be refused as an unknown field.
        if (!skip.empty() && key == skip) continue;
        auto at = ctx.At(key);
        if (!at || !ReadField(info, target, key, it.value(), ctx)) return false;
    }
    // The last key's Scope has ended by now, so a missing field is reported directly below this
    // object.
    return CheckRequiredFields(info, object, ctx);
}

// Reports the first required field that has no key, at the path the field would have had. A key
// holding null counts as present here; ReadField is what refuses that. A value that is not an
// object lacks every required field.
bool CheckRequiredFields(const TypeInfo& info, const nlohmann::json& object, ReadContext& ctx) {
    for (const FieldInfo& field : info.fields) {
        if (!field.required || (object.is_object() && object.contains(field.name))) continue;
        auto at = ctx.At(field.name);
        return ctx.Fail("must be set");
    }
    return true;
}

bool ReadField(const TypeInfo& info, void* target, const std::string& key, const nlohmann::json& value,
               ReadContext& ctx) {
    const FieldInfo* field = info.FindField(key);
    if (!field) return ctx.Fail("unknown field \"" + key + "\" of " + info.name);
    if (field->required && value.is_null()) return ctx.Fail("must be set");
    if (!field->read(target, value, ctx)) {
        // A reader may return false without recording why. This fallback makes sure a failed field
        // still leaves an error with its path.
        if (!ctx.failed()) ctx.Fail("invalid value");
        return false;
    }
    return true;
}

// Reads an asset reference, then puts the file through the field's own check. The check runs in
// the checking pass only, and only with an assets root and a path to look at; the applying pass
// does not repeat it.
bool ReadCheckedAsset(const AssetCheck& check, const nlohmann::json& value, AssetRef& asset, ReadContext& ctx) {
    if (!FieldCodec<AssetRef>::Read(value, asset, ctx)) return false;
    if (ctx.applying() || ctx.assetsRoot().empty() || asset.empty()) return true;
    std::string why;
    // Stays false if the check throws, since the assignment below is then never reached.
    bool ok = false;
    try {
        ok = check(ctx.assetsRoot(), asset.path, why);
    } catch (const std::exception& e) {
        // Checks run on loader threads: a throwing one must become this file's error, not a lost thread.
        why = AssetFileName(ctx.assetsRoot(), asset.path) + ": check failed: " + e.what();
    }
    if (ok) return true;
    return ctx.Fail(why.empty() ? "asset \"" + asset.path + "\" was refused" : why);
}

// ---- Registry ----

Registry::Registry() {
    if (!g_current) g_current = this;
}

// Clears the current registry only if it is this one, so destroying a second, temporary registry
// leaves the first in place.
Registry::~Registry() {
    if (g_current == this) g_current = nullptr;
}

Registry* Registry::Current() { return g_current; }
void Registry::SetCurrent(Registry* registry) { g_current = registry; }

// The map holds a plain pointer to an entry owned by a unique_ptr in one of the name tables, so
// the entry does not move when those tables grow. emplace keeps an existing entry: a C++ type
// registered under two names is found by type as the first.
void Registry::Index(TypeInfo& info) { _byType.emplace(info.type, &info); }

// The reference is taken before the unique_ptr is moved into the table and remains valid as the
// table's entry, so the caller can go on adding to it. The duplicate test comes first, so a throw
// leaves the tables unchanged.
TypeInfo& Registry::AddComponent(std::unique_ptr<TypeInfo> info) {
    if (_components.count(info->name)) throw std::logic_error("component type " + info->name + " registered twice");
    TypeInfo& added = *info;
    _components.emplace(info->name, std::move(info));
    Index(added);
    return added;
}

// Names need to be unique only within one interface; two interfaces may each have a type of the
// same name.
TypeInfo& Registry::AddPolymorphic(std::unique_ptr<TypeInfo> info) {
    auto& byName = _polymorphic[info->interfaceType];
    if (byName.count(info->name)) throw std::logic_error("polymorphic type " + info->name + " registered twice");
    TypeInfo& added = *info;
    byName.emplace(info->name, std::move(info));
    Index(added);
    return added;
}

// The name guards against duplicates and appears in messages; ReadRecord finds the struct by its
// C++ type.
TypeInfo& Registry::AddStruct(std::unique_ptr<TypeInfo> info) {
    if (_structs.count(info->name)) throw std::logic_error("struct type " + info->name + " registered twice");
    TypeInfo& added = *info;
    _structs.emplace(info->name, std::move(info));
    Index(added);
    return added;
}

// Keyed by C++ type, because ReadEnum starts from the field's type and not from a name in the
// file.
EnumInfo& Registry::AddEnum(std::type_index type, std::unique_ptr<EnumInfo> info) {
    if (_enums.count(type)) throw std::logic_error("enum " + info->name + " registered twice");
    EnumInfo& added = *info;
    _enums.emplace(type, std::move(info));
    return added;
}

void Registry::AddImporter(const std::string& format, TemplateImporter importer) {
    if (format.empty()) throw std::logic_error("an importer needs a format name");
    if (!importer) throw std::logic_error("the importer of format " + format + " is empty");
    // emplace does not overwrite, so the importer registered first stays when this throws.
    if (!_importers.emplace(format, std::move(importer)).second)
        throw std::logic_error("format " + format + " has an importer already");
}

const TemplateImporter* Registry::FindImporter(std::string_view format) const {
    auto it = _importers.find(format);
    return it == _importers.end() ? nullptr : &it->second;
}

const TypeInfo* Registry::FindComponent(std::string_view name) const {
    auto it = _components.find(name);
    return it == _components.end() ? nullptr : it->second.get();
}

// An interface without any registered type and an unknown name both give null; PolymorphicType
// turns that into the error.
const TypeInfo* Registry::FindPolymorphic(std::type_index interfaceType, std::string_view name) const {
    auto byName = _polymorphic.find(interfaceType);
    if (byName == _polymorphic.end()) return nullptr;
    auto it = byName->second.find(name);
    return it == byName->second.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::FindType(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

const EnumInfo* Registry::FindEnum(std::type_index type) const {
    auto it = _enums.find(type);
    return it == _enums.end() ? nullptr : it->second.get();
}

// ---- codecs ----

namespace codec {

// One pass over the characters keeps the "~" of an escaped slash from being escaped again: key
// a/b~c appends "/a~1b~0c".
void AppendPointerToken(std::string& path, std::string_view key) {
    path += '/';
    for (char c : key) {
        if (c == '~')
            path += "~0";
        else if (c == '/')
            path += "~1";
        else
            path += c;
    }
}

std::string KindOf(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "a number";
        default:
            return "an unsupported value";
    }
}

bool ExpectedGot(ReadContext& ctx, const char* expected, const nlohmann::json& value) {
    return ctx.Fail(std::string("expected ") + expected + ", got " + KindOf(value));
}

// Takes integers as well as fractions. out is written only on success.
bool ReadDouble(const nlohmann::json& value, double& out, ReadContext& ctx) {
    if (!value.is_number()) return ExpectedGot(ctx, "a number", value);
    double v = value.get<double>();
    if (!std::isfinite(v)) return ctx.Fail("number out of range");
    out = v;
    return true;
}

// Takes any JSON number that has a whole value, so 3.0 passes and 3.5 does not. The unsigned case
// must come first because the library's is_number_integer is also true for unsigned numbers. With
// the range 0 to 255, 256 fails in the first branch and -1 in the second.
bool ReadWhole(const nlohmann::json& value, long long lo, unsigned long long hi, long long& out, ReadContext& ctx) {
    if (value.is_number_unsigned()) {
        auto v = value.get<unsigned long long>();
        if (v > hi) return ctx.Fail("integer " + std::to_string(v) + " out of range");
        // Values above the signed maximum wrap to negative here, and the integer codec's cast back
        // to an unsigned 64-bit field restores them: 18446744073709551615 travels as -1.
        out = static_cast<long long>(v);
        return true;
    }
    if (value.is_number_integer()) {
        auto v = value.get<long long>();
        // The sign is tested before the cast, since a negative number made unsigned would be huge:
        // -1 in the range -128 to 127 would otherwise fail against hi.
        if (v < lo || (v > 0 && static_cast<unsigned long long>(v) > hi))
            return ctx.Fail("integer " + std::to_string(v) + " out of range");
        out = v;
        return true;
    }
    if (value.is_number_float()) {
        double v = value.get<double>();
        if (!std::isfinite(v) || std::floor(v) != v) return ctx.Fail("expected an integer, got a fraction");
        if (v < static_cast<double>(lo) || v > static_cast<double>(hi)) return ctx.Fail("integer out of range");
        out = static_cast<long long>(v);
        return true;
    }
    return ExpectedGot(ctx, "an integer", value);
}

// out must have room for maxCount floats. Elements the array leaves out keep the caller's values,
// which is how a colour gets its default alpha. On failure, earlier elements may already be
// written, so callers pass a local buffer.
bool ReadFloats(const nlohmann::json& value, size_t minCount, size_t maxCount, float* out, ReadContext& ctx) {
    std::string expected = "an array of " + std::to_string(minCount) +
                           (minCount == maxCount ? "" : " or " + std::to_string(maxCount)) + " numbers";
    if (!value.is_array()) return ExpectedGot(ctx, expected.c_str(), value);
    if (value.size() < minCount || value.size() > maxCount)
        return ctx.Fail("expected " + expected + ", got " + std::to_string(value.size()) + " elements");
    for (size_t i = 0; i < value.size(); ++i) {
        auto at = ctx.At(i);
        double v = 0.0;
        if (!ReadDouble(value[i], v, ctx)) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}

// The id must be a string that is not empty; "component" is optional and leaves out.component as
// it was when absent. Other keys are refused, so a misspelt "component" is not silently ignored.
bool ReadRefRecord(const nlohmann::json& value, RefRecord& out, ReadContext& ctx) {
    if (!value.is_object() || !value.contains("ref"))
        return ctx.Fail("expected a reference {\"ref\": id} or null, got " + KindOf(value));
    for (auto it = value.begin(); it != value.end(); ++it) {
        auto at = ctx.At(it.key());
        if (it.key() == "ref") {
            if (!it.value().is_string() || it.value().get_ref<const std::string&>().empty())
                return ExpectedGot(ctx, "an id string", it.value());
            out.id = it.value().get<std::string>();
        } else if (it.key() == "component") {
            if (!it.value().is_string()) return ExpectedGot(ctx, "a component type name", it.value());
            out.component = it.value().get<std::string>();
        } else {
            return ctx.Fail("unknown key \"" + it.key() + "\" in a reference");
        }
    }
    return true;
}

// Check runs in both passes, so a bad reference is found before anything is built; Resolve waits
// for the applying pass. Null succeeds with resolved emptied, whatever it held before.
bool ReadRef(const nlohmann::json& value, RefKind kind, ResolvedRef& resolved, ReadContext& ctx) {
    resolved = {};
    if (value.is_null()) return true;
    RefRecord ref;
    if (!ReadRefRecord(value, ref, ctx)) return false;
    if (!ctx.refs()) return ctx.Fail("references are only allowed inside templates and scenes");
    if (std::string why = ctx.refs()->Check(ref, kind); !why.empty()) return ctx.Fail(why);
    if (ctx.applying()) resolved = ctx.refs()->Resolve(ref);
    return true;
}

// Null clears the path. Otherwise the object must hold "asset" and nothing else. The file's
// existence is tested only while checking and only when an assets root is known.
bool ReadAssetPath(const nlohmann::json& value, std::string& out, ReadContext& ctx) {
    if (value.is_null()) {
        out.clear();
        return true;
    }
    if (!value.is_object() || value.size() != 1 || !value.contains("asset"))
        return ctx.Fail("expected an asset reference {\"asset\": path} or null, got " + KindOf(value));
    const auto& path = value["asset"];
    auto at = ctx.At("asset");
    if (!path.is_string()) return ExpectedGot(ctx, "a path string", path);
    std::string p = path.get<std::string>();
    if (std::string why = CheckAssetPath(p); !why.empty()) return ctx.Fail(why);
    if (!ctx.applying() && !ctx.assetsRoot().empty()) {
        // With an error code the file test does not throw on a file system error but returns
        // false, which is reported as not found.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(AssetFileName(ctx.assetsRoot(), p), ec))
            return ctx.Fail("asset \"" + p + "\" not found");
    }
    out = std::move(p);
    return true;
}

// A component type held by value is refused like an unknown one, although FindType knows it.
bool ReadRecord(const std::type_info& type, void* target, const nlohmann::json& value, ReadContext& ctx) {
    const TypeInfo* info = ctx.registry().FindType(type);
    if (!info || info->kind == TypeKind::Component)
        return ctx.Fail("field type " + Demangled(type) + " is not registered");
    return ReadFields(*info, target, value, ctx);
}

const TypeInfo* PolymorphicType(const std::type_info& interfaceType, const nlohmann::json& value, ReadContext& ctx) {
    if (!value.is_object() || !value.contains("type")) {
        ctx.Fail("expected an entry {\"type\": name, ...} or null, got " + KindOf(value));
        return nullptr;
    }
    // This Scope ends on return, so errors in the entry's other fields are not reported under
    // /type.
    auto at = ctx.At("type");
    const auto& name = value["type"];
    if (!name.is_string()) {
        ExpectedGot(ctx, "a type name", name);
        return nullptr;
    }
    const TypeInfo* type = ctx.registry().FindPolymorphic(interfaceType, name.get_ref<const std::string&>());
    if (!type)
        ctx.Fail("unknown type \"" + name.get<std::string>() + "\" for " + TypeLabel(ctx.registry(), interfaceType));
    return type;
}

// Names need a registered enum; without one a string is answered with "expected an integer". lo
// and hi are the limits of the enum's underlying type and apply to integers, which are not
// compared with the registered values.
bool ReadEnum(const std::type_info& type, const nlohmann::json& value, long long lo, unsigned long long hi,
              long long& out, ReadContext& ctx) {
    if (value.is_string()) {
        const EnumInfo* info = ctx.registry().FindEnum(type);
        if (!info) return ExpectedGot(ctx, "an integer", value);
        auto it = info->values.find(value.get_ref<const std::string&>());
        if (it == info->values.end())
            return ctx.Fail("unknown value \"" + value.get<std::string>() + "\" of " + info->name);
        out = it->second;
        return true;
    }
    return ReadWhole(value, lo, hi, out, ctx);
}

} // namespace codec

// Builds the colour in a local and assigns it last, so a failed read leaves out as it was. In the
// object form, channels not named keep the values of a default Color.
bool FieldCodec<Color>::Read(const nlohmann::json& value, Color& out, ReadContext& ctx) {
    Color c;
    if (value.is_array()) {
        // The fourth 1 is the alpha of a three-element array: [1, 0.5, 0] is read as 1, 0.5, 0, 1.
        float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (!codec::ReadFloats(value, 3, 4, v, ctx)) return false;
        c = {v[0], v[1], v[2], v[3]};
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            auto at = ctx.At(it.key());
            const std::string& key = it.key();
            float* channel = key == "r" ? &c.r : key == "g" ? &c.g : key == "b" ? &c.b : key == "a" ? &c.a : nullptr;
            if (!channel) return ctx.Fail("unknown colour channel \"" + key + "\"");
            double v = 0.0;
            if (!codec::ReadDouble(it.value(), v, ctx)) return false;
            *channel = static_cast<float>(v);
        }
    } else {
        return codec::ExpectedGot(ctx, "a colour [r, g, b, a] or {\"r\": ..}", value);
    }
    out = c;
    return true;
}

} // namespace engine
