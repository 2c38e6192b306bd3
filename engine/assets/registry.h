// The type registry: how files name component types, polymorphic entries, records and enums, and which of
// their fields a file may configure, by the names the code uses.
//
//   registry.Component<UI>("UI").Field("_initPanelId", &UI::_initPanelId).Field("_canvasPanels", &UI::_canvasPanels);
//   registry.Polymorphic<ISequence, WaitForSecondFloat>("WaitForSecondFloat")
//       .Field("_time", &WaitForSecondFloat::_time);
//   registry.Struct<Reward>("Reward").Field("_coins", &Reward::_coins);   // plain records, and abstract bases
//   registry.Component<WinPanel>("WinPanel").Base<Panel>().Field("_bonus", &WinPanel::_bonus);
//   registry.Enum<PanelId>("PanelId").Value("MainScreen", PanelId::MainScreen);   // names optional
//
// Field types: bool, integers, float, double, std::string, enums, Vector2, Vector3, Quaternion (Euler degrees),
// Color, std::vector of any of them, Ref<GameObject>, Ref<component type or abstract base>, AssetRef, TemplateRef,
// std::unique_ptr and std::vector<std::unique_ptr> of a polymorphic interface, and registered structs; specialise
// FieldCodec (field_codec.h) to add one. A field reached through a friend is fine: registration is plain code.
// Importers turn a file written in another content format (its top-level "format" member names it) into the
// template document it stands for, before that document is checked like any other (template.h).
// Registration is explicit: each module has a Register...Types(Registry&) function that start-up calls.
// Never register from static initialisers (they vanish from static libraries), and never register while a
// file is being loaded: loads read the registry from worker threads. Registration mistakes (a name used
// twice, an unregistered base) throw std::logic_error.
// Lifetime: a Registry must outlive every template parsed with it. The first one created is Current().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_file.h"
#include "engine/runtime/game_object.h"

namespace engine {

class Registry;

// Reads one JSON value into a field of type T; specialised per type in field_codec.h.
template <class T, class Enable = void>
struct FieldCodec;

// A reference as a file writes it: {"ref":"id"} or {"ref":"objectId","component":"TypeName"}.
struct RefRecord {
    std::string id;
    std::string component; // registered type name, "" when the reference names an object or a component id
};

// What a reference names once the tree exists; component is null when it names only an object.
struct ResolvedRef {
    GameObject* object = nullptr;
    Component* component = nullptr;
};

enum class RefKind { Object, Component };

// The ids of one tree (a template or a scene): checks references while a file is validated, and resolves
// them while it is instantiated.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // Empty when ref names something a reference of that kind may point at; otherwise why not.
    virtual std::string Check(const RefRecord& ref, RefKind kind) const = 0;
    // The live target; only during instantiation, and only for specs that passed Check.
    virtual ResolvedRef Resolve(const RefRecord& ref) const = 0;
};

// One pass of reading JSON values into fields: where it is (a JSON pointer), the first error, and whether it
// applies (instantiation on the main thread: values are written, references resolved) or only checks
// (validation, any thread: references are checked against the ids, nothing is created).
class ReadContext {
public:
    // Deepest nesting of values inside one field.
    static constexpr int kMaxDepth = 64;

    ReadContext(const Registry& registry, const RefResolver* refs, bool applying, std::string assetsRoot = {});

    const Registry& registry() const { return *_registry; }
    // Null outside templates and scenes (plain records): references are then an error.
    const RefResolver* refs() const { return _refs; }
    bool applying() const { return _applying; }
    // When not empty, asset references must name files that exist under it.
    const std::string& assetsRoot() const { return _assetsRoot; }

    // Steps into a member or an element for the life of the scope; tests false (with the error recorded)
    // when the value is nested more than kMaxDepth deep.
    class Scope {
    public:
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        explicit operator bool() const { return _ok; }

    private:
        friend class ReadContext;
        Scope(ReadContext& ctx, size_t length, bool ok) : _ctx(&ctx), _length(length), _ok(ok) {}
        ReadContext* _ctx;
        size_t _length;
        bool _ok;
    };
    [[nodiscard]] Scope At(std::string_view key);
    [[nodiscard]] Scope At(size_t index);

    // Where the pass is now, as a JSON pointer ("/objects/0/components/1/fields/_time").
    const std::string& path() const { return _path; }
    // Starts over at a new place (keeps the first error).
    void SetPath(std::string path) { _path = std::move(path); }

    // Records "<path>: message" unless an error is already recorded; returns false for `return ctx.Fail(..)`.
    bool Fail(const std::string& message);
    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }

private:
    const Registry* _registry;
    const RefResolver* _refs;
    bool _applying;
    std::string _assetsRoot;
    std::string _path;
    std::string _error;
    int _depth = 0;
};

struct FieldInfo {
    std::string name;
    // Reads value into the field of target (an object of the registered type); with a null target only
    // checks the value (validation of a component that does not exist yet).
    std::function<bool(void* target, const nlohmann::json& value, ReadContext& ctx)> read;
    // A file must write the field, and not as null (TypeBuilder::Required).
    bool required = false;
};

enum class TypeKind { Component, Polymorphic, Struct };

// The file an importer reads: where the assets are (to read other asset files with ReadAssetJson) and its path.
struct ImportSource {
    std::string assetsRoot;
    std::string path;
};

// Writes the template document that document stands for into out; or returns false with error set to
// "<JSON path in document>: <message>" (the caller names the file). Runs on loader threads: it must be a pure
// function of its input and of the asset files it reads, and must touch no engine state. Any JSON object of out
// may carry "$origin": "<JSON path in document>", the part of the source it was made from; the key is taken out
// before the template is read, and an error the template raises at or under that object names the source path.
using TemplateImporter = std::function<bool(const nlohmann::json& document, const ImportSource& source,
                                            nlohmann::json& out, std::string& error)>;

// Makes a polymorphic entry as its interface, and reports the object itself for its fields.
template <class I>
struct PolymorphicMaker {
    std::function<std::unique_ptr<I>(void** self)> make;
};

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Struct;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;

    // Components: a new instance, the instance as its registered type for the fields, and whether it has an
    // enabled switch.
    std::function<std::unique_ptr<engine::Component>()> createComponent;
    std::function<void*(engine::Component*)> componentSelf;
    bool isBehaviour = false;

    // Polymorphic entries: the interface and a PolymorphicMaker of it.
    std::type_index interfaceType = typeid(void);
    std::shared_ptr<const void> maker;

    const FieldInfo* FindField(std::string_view fieldName) const;
};

struct EnumInfo {
    std::string name;
    std::map<std::string, long long, std::less<>> values;
};

// A readable name of a C++ type for messages: its registered name, else the demangled name.
std::string TypeLabel(const Registry& registry, const std::type_info& type);

// Reads the members of a JSON object into the registered fields of target, or checks them when target is
// null. skip names a member that is not a field (the "type" of a polymorphic entry).
bool ReadFields(const TypeInfo& info, void* target, const nlohmann::json& object, ReadContext& ctx,
                std::string_view skip = {});
// Reads one member into its registered field of target (checks it with a null target); the caller has stepped
// into the member with ctx.At(key). A required field written as null is an error.
bool ReadField(const TypeInfo& info, void* target, const std::string& key, const nlohmann::json& value,
               ReadContext& ctx);
// Fails at the first required field of info that object (the members written) lacks; the caller stands at the
// object's place, and the error names the field's.
bool CheckRequiredFields(const TypeInfo& info, const nlohmann::json& object, ReadContext& ctx);

// Reads an asset file whole (and whatever it names) to see that it is good: false with error
// "<file>: <JSON path>: <reason>". Runs wherever templates are checked, so it must be a pure function of the
// files it reads and touch no engine state.
using AssetCheck = std::function<bool(const std::string& assetsRoot, const std::string& path, std::string& error)>;
// Reads an asset reference into out and, while a template is checked against an assets root, runs check on its
// file (TypeBuilder::AssetField).
bool ReadCheckedAsset(const AssetCheck& check, const nlohmann::json& value, AssetRef& out, ReadContext& ctx);

// Chained registration of one type's fields.
template <class C>
class TypeBuilder {
public:
    TypeBuilder(Registry& registry, TypeInfo& info) : _registry(&registry), _info(&info) {}

    // Adds a configured field; member may belong to a base class of C.
    template <class M, class F>
    TypeBuilder& Field(const std::string& name, F M::*member);
    // Adds an asset field whose file check reads whole whenever a template naming it is checked against an
    // assets root, so a bad file is that template's load error rather than a quiet failure when it is used.
    template <class M>
    TypeBuilder& AssetField(const std::string& name, AssetRef M::*member, AssetCheck check);
    // Copies the fields registered so far for B, a base class of C registered before.
    template <class B>
    TypeBuilder& Base();
    // Makes the field added last one that every file must write, and not as null: a component or record that
    // leaves it out is a load error naming the field ("<file>: <JSON path>/<field>: must be set").
    TypeBuilder& Required();

private:
    void AddField(FieldInfo field);
    Registry* _registry;
    TypeInfo* _info;
};

template <class E>
class EnumBuilder {
public:
    explicit EnumBuilder(EnumInfo& info) : _info(&info) {}
    // Lets files write the enumerator by name; integers are accepted either way.
    EnumBuilder& Value(const std::string& name, E value) {
        if (!_info->values.emplace(name, static_cast<long long>(value)).second)
            throw std::logic_error("enum " + _info->name + " has value " + name + " twice");
        return *this;
    }

private:
    EnumInfo* _info;
};

class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The registry loads use when none is given; the first one created.
    static Registry* Current();
    static void SetCurrent(Registry* registry);

    // A component type C (default-constructible, derived from engine::Component) under the name files use.
    template <class C>
    TypeBuilder<C> Component(const std::string& name) {
        static_assert(std::is_base_of_v<engine::Component, C>, "Component<C> needs a component type");
        auto info = NewType<C>(name, TypeKind::Component);
        info->createComponent = [] { return std::unique_ptr<engine::Component>(new C()); };
        info->componentSelf = [](engine::Component* c) -> void* { return static_cast<C*>(c); };
        info->isBehaviour = std::is_base_of_v<Behaviour, C>;
        TypeInfo& added = AddComponent(std::move(info));
        return TypeBuilder<C>(*this, added);
    }

    // A concrete type T of a polymorphic interface I, for std::unique_ptr<I> fields and lists of them.
    template <class I, class T>
    TypeBuilder<T> Polymorphic(const std::string& name) {
        static_assert(std::is_base_of_v<I, T>, "Polymorphic<I, T> needs T derived from I");
        static_assert(!std::is_base_of_v<Object, T>, "components and objects cannot be list entries");
        auto info = NewType<T>(name, TypeKind::Polymorphic);
        info->interfaceType = typeid(I);
        auto maker = std::make_shared<PolymorphicMaker<I>>();
        maker->make = [](void** self) {
            auto made = std::make_unique<T>();
            *self = made.get();
            return std::unique_ptr<I>(std::move(made));
        };
        info->maker = std::move(maker);
        TypeInfo& added = AddPolymorphic(std::move(info));
        return TypeBuilder<T>(*this, added);
    }

    // A plain record read from a JSON object, or an abstract base whose fields others copy with Base<>().
    template <class S>
    TypeBuilder<S> Struct(const std::string& name) {
        static_assert(!std::is_base_of_v<Object, S> || std::is_abstract_v<S>,
                      "components are registered with Component<C>");
        TypeInfo& added = AddStruct(NewType<S>(name, TypeKind::Struct));
        return TypeBuilder<S>(*this, added);
    }

    template <class E>
    EnumBuilder<E> Enum(const std::string& name) {
        static_assert(std::is_enum_v<E>);
        auto info = std::make_unique<EnumInfo>();
        info->name = name;
        return EnumBuilder<E>(AddEnum(typeid(E), std::move(info)));
    }

    // Registers the importer of a format name (a non-empty name, once).
    void AddImporter(const std::string& format, TemplateImporter importer);
    // The importer of a format; null when none is registered.
    const TemplateImporter* FindImporter(std::string_view format) const;

    // Lookups; null when unknown.
    const TypeInfo* FindComponent(std::string_view name) const;
    const TypeInfo* FindPolymorphic(std::type_index interfaceType, std::string_view name) const;
    // The fields of any registered type by its C++ type (the first registration of it).
    const TypeInfo* FindType(std::type_index type) const;
    const EnumInfo* FindEnum(std::type_index type) const;

    // Reads a plain value (a registered struct, a list...) from JSON; false with a message naming the JSON
    // path when it does not fit. References are refused: they only make sense inside a tree.
    template <class T>
    bool ReadValue(const nlohmann::json& json, T& out, std::string& error) const {
        ReadContext ctx(*this, nullptr, true);
        bool ok = FieldCodec<T>::Read(json, out, ctx);
        error = ctx.error();
        return ok && error.empty();
    }

private:
    template <class T>
    static std::unique_ptr<TypeInfo> NewType(const std::string& name, TypeKind kind) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->kind = kind;
        info->type = typeid(T);
        return info;
    }
    TypeInfo& AddComponent(std::unique_ptr<TypeInfo> info);
    TypeInfo& AddPolymorphic(std::unique_ptr<TypeInfo> info);
    TypeInfo& AddStruct(std::unique_ptr<TypeInfo> info);
    EnumInfo& AddEnum(std::type_index type, std::unique_ptr<EnumInfo> info);
    void Index(TypeInfo& info);

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> _components;
    std::map<std::type_index, std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>> _polymorphic;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> _structs;
    std::unordered_map<std::type_index, const TypeInfo*> _byType;
    std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> _enums;
    std::map<std::string, TemplateImporter, std::less<>> _importers;
};

template <class C>
template <class M, class F>
TypeBuilder<C>& TypeBuilder<C>::Field(const std::string& name, F M::*member) {
    static_assert(std::is_base_of_v<M, C>, "the field must belong to the registered type or a base of it");
    static_assert(!std::is_pointer_v<F>, "raw pointers cannot be configured: hold a Ref<T>");
    F C::*m = member;
    AddField({name, [m](void* target, const nlohmann::json& value, ReadContext& ctx) -> bool {
                  if (!target) {
                      F scratch{};
                      return FieldCodec<F>::Read(value, scratch, ctx);
                  }
                  return FieldCodec<F>::Read(value, static_cast<C*>(target)->*m, ctx);
              }});
    return *this;
}

template <class C>
template <class M>
TypeBuilder<C>& TypeBuilder<C>::AssetField(const std::string& name, AssetRef M::*member, AssetCheck check) {
    static_assert(std::is_base_of_v<M, C>, "the field must belong to the registered type or a base of it");
    if (!check) throw std::logic_error(_info->name + ": the asset field " + name + " has no check");
    AssetRef C::*m = member;
    AddField({name, [m, check = std::move(check)](void* target, const nlohmann::json& value, ReadContext& ctx) {
                  AssetRef scratch;
                  return ReadCheckedAsset(check, value, target ? static_cast<C*>(target)->*m : scratch, ctx);
              }});
    return *this;
}

template <class C>
template <class B>
TypeBuilder<C>& TypeBuilder<C>::Base() {
    static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>, "Base<B> needs a base class of the type");
    const TypeInfo* base = _registry->FindType(typeid(B));
    if (!base) throw std::logic_error(_info->name + ": the base type is not registered yet");
    for (const FieldInfo& field : base->fields) {
        auto read = field.read;
        // The base's readers expect a B*: convert through C so a base at a non-zero offset is still right.
        AddField({field.name,
                  [read](void* target, const nlohmann::json& value, ReadContext& ctx) -> bool {
                      void* asBase = target ? static_cast<void*>(static_cast<B*>(static_cast<C*>(target))) : nullptr;
                      return read(asBase, value, ctx);
                  },
                  field.required});
    }
    return *this;
}

template <class C>
TypeBuilder<C>& TypeBuilder<C>::Required() {
    if (_info->fields.empty()) throw std::logic_error(_info->name + ": Required() follows the field it makes required");
    _info->fields.back().required = true;
    return *this;
}

template <class C>
void TypeBuilder<C>::AddField(FieldInfo field) {
    if (_info->FindField(field.name)) throw std::logic_error(_info->name + " has the field " + field.name + " twice");
    if (_info->kind == TypeKind::Polymorphic && field.name == "type")
        throw std::logic_error(_info->name + ": \"type\" names the entry's type and cannot be a field");
    _info->fields.push_back(std::move(field));
}

} // namespace engine

#include "engine/assets/field_codec.h"
