// How each kind of field value is read from JSON (included by registry.h; game code rarely needs it).
//
// FieldCodec<T>::Read(json, out, ctx) either writes out and returns true, or records an error at ctx's JSON
// path and returns false. In a checking pass (ctx.applying() false) references are only checked and nothing
// is created; the value written then is thrown away. To teach the registry a new value type, specialise
// FieldCodec<T> with the same Read. Numbers are never read from strings; integers must be whole and in range.
//
//   bool, integers, float, double   JSON booleans and numbers
//   std::string                      a string
//   enums                            an integer, or a name given with Registry::Enum
//   Vector2                          [x, y]
//   Vector3                          [x, y, z]
//   Quaternion                       Euler degrees [x, y, z]
//   Color                            [r, g, b] or [r, g, b, a], or {"r":..,"g":..,"b":..,"a":..}
//   std::vector<T>                   an array
//   Ref<GameObject>, Ref<Transform>  {"ref":"objectId"} or null
//   Ref<T> (a component type)        {"ref":"componentId"}, {"ref":"objectId","component":"Type"}, or
//                                    {"ref":"objectId"} for the object's first component that is a T; or null
//   AssetRef, TemplateRef            {"asset":"path/in/assets.json"} or null
//   std::unique_ptr<I>               {"type":"RegisteredName", "<field>": ...} or null
//   registered structs               {"<field>": ...}
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_file.h"
#include "engine/assets/registry.h"
#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"

namespace engine {
namespace codec {

// JSON's name for the kind of a value, for messages ("a string", "an array").
std::string KindOf(const nlohmann::json& value);
// Appends "/" and key to a JSON pointer, escaping "~" and "/" as the pointer syntax wants.
void AppendPointerToken(std::string& path, std::string_view key);
bool ExpectedGot(ReadContext& ctx, const char* expected, const nlohmann::json& value);
// Any number, finite.
bool ReadDouble(const nlohmann::json& value, double& out, ReadContext& ctx);
// A whole number within [lo, hi].
bool ReadWhole(const nlohmann::json& value, long long lo, unsigned long long hi, long long& out, ReadContext& ctx);
bool ReadFloats(const nlohmann::json& value, size_t minCount, size_t maxCount, float* out, ReadContext& ctx);
bool ReadRefRecord(const nlohmann::json& value, RefRecord& out, ReadContext& ctx);
// Checks (and in the applying pass resolves) a reference of the kind; resolved is empty for null.
bool ReadRef(const nlohmann::json& value, RefKind kind, ResolvedRef& resolved, ReadContext& ctx);
bool ReadAssetPath(const nlohmann::json& value, std::string& out, ReadContext& ctx);
bool ReadRecord(const std::type_info& type, void* target, const nlohmann::json& value, ReadContext& ctx);
// The entry's registered type, after checking the entry's shape; null on error.
const TypeInfo* PolymorphicType(const std::type_info& interfaceType, const nlohmann::json& value, ReadContext& ctx);
bool ReadEnum(const std::type_info& type, const nlohmann::json& value, long long lo, unsigned long long hi,
              long long& out, ReadContext& ctx);

} // namespace codec

// Registered structs (and anything else of class type that has no codec of its own).
template <class T, class Enable>
struct FieldCodec {
    static_assert(!std::is_pointer_v<T>, "raw pointers cannot be configured: hold a Ref<T>");
    static_assert(std::is_class_v<T>, "this field type has no FieldCodec");
    static bool Read(const nlohmann::json& value, T& out, ReadContext& ctx) {
        return codec::ReadRecord(typeid(T), &out, value, ctx);
    }
};

template <>
struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& value, bool& out, ReadContext& ctx) {
        if (!value.is_boolean()) return codec::ExpectedGot(ctx, "a boolean", value);
        out = value.get<bool>();
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const nlohmann::json& value, T& out, ReadContext& ctx) {
        long long v = 0;
        if (!codec::ReadWhole(value, static_cast<long long>(std::numeric_limits<T>::min()),
                              static_cast<unsigned long long>(std::numeric_limits<T>::max()), v, ctx))
            return false;
        out = static_cast<T>(v);
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const nlohmann::json& value, T& out, ReadContext& ctx) {
        double v = 0.0;
        if (!codec::ReadDouble(value, v, ctx)) return false;
        if (std::abs(v) > static_cast<double>(std::numeric_limits<T>::max()))
            return ctx.Fail("number out of range");
        out = static_cast<T>(v);
        return true;
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const nlohmann::json& value, E& out, ReadContext& ctx) {
        using U = std::underlying_type_t<E>;
        long long v = 0;
        if (!codec::ReadEnum(typeid(E), value, static_cast<long long>(std::numeric_limits<U>::min()),
                             static_cast<unsigned long long>(std::numeric_limits<U>::max()), v, ctx))
            return false;
        out = static_cast<E>(static_cast<U>(v));
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const nlohmann::json& value, std::string& out, ReadContext& ctx) {
        if (!value.is_string()) return codec::ExpectedGot(ctx, "a string", value);
        out = value.get<std::string>();
        return true;
    }
};

template <>
struct FieldCodec<Vector2> {
    static bool Read(const nlohmann::json& value, Vector2& out, ReadContext& ctx) {
        float v[2] = {};
        if (!codec::ReadFloats(value, 2, 2, v, ctx)) return false;
        out = Vector2(v[0], v[1]);
        return true;
    }
};

template <>
struct FieldCodec<Vector3> {
    static bool Read(const nlohmann::json& value, Vector3& out, ReadContext& ctx) {
        float v[3] = {};
        if (!codec::ReadFloats(value, 3, 3, v, ctx)) return false;
        out = Vector3(v[0], v[1], v[2]);
        return true;
    }
};

template <>
struct FieldCodec<Quaternion> {
    static bool Read(const nlohmann::json& value, Quaternion& out, ReadContext& ctx) {
        float v[3] = {};
        if (!codec::ReadFloats(value, 3, 3, v, ctx)) return false;
        out = Math::Euler(Vector3(v[0], v[1], v[2]));
        return true;
    }
};

template <>
struct FieldCodec<Color> {
    static bool Read(const nlohmann::json& value, Color& out, ReadContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const nlohmann::json& value, std::vector<T>& out, ReadContext& ctx) {
        if (!value.is_array()) return codec::ExpectedGot(ctx, "an array", value);
        std::vector<T> items;
        items.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            auto at = ctx.At(i);
            if (!at) return false;
            T item{};
            if (!FieldCodec<T>::Read(value[i], item, ctx)) return false;
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const nlohmann::json& value, Ref<T>& out, ReadContext& ctx) {
        constexpr bool isObject = std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>;
        ResolvedRef resolved;
        if (!codec::ReadRef(value, isObject ? RefKind::Object : RefKind::Component, resolved, ctx)) return false;
        if (!ctx.applying()) return true;
        if constexpr (std::is_same_v<T, Transform>) {
            out = resolved.object ? resolved.object->transform() : nullptr;
        } else if constexpr (isObject) {
            out = resolved.object;
        } else {
            T* target = nullptr;
            if (resolved.component) {
                target = dynamic_cast<T*>(resolved.component);
            } else if (resolved.object) {
                for (auto& c : resolved.object->components())
                    if ((target = dynamic_cast<T*>(c.get()))) break;
            }
            if (!target && (resolved.component || resolved.object))
                return ctx.Fail("the referenced component is not a " + TypeLabel(ctx.registry(), typeid(T)));
            out = target;
        }
        return true;
    }
};

template <>
struct FieldCodec<AssetRef> {
    static bool Read(const nlohmann::json& value, AssetRef& out, ReadContext& ctx) {
        return codec::ReadAssetPath(value, out.path, ctx);
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static bool Read(const nlohmann::json& value, TemplateRef& out, ReadContext& ctx) {
        return codec::ReadAssetPath(value, out.path, ctx);
    }
};

template <class I>
struct FieldCodec<std::unique_ptr<I>> {
    static bool Read(const nlohmann::json& value, std::unique_ptr<I>& out, ReadContext& ctx) {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        const TypeInfo* type = codec::PolymorphicType(typeid(I), value, ctx);
        if (!type) return false;
        if (!ctx.applying()) return ReadFields(*type, nullptr, value, ctx, "type");
        void* self = nullptr;
        auto made = std::static_pointer_cast<const PolymorphicMaker<I>>(type->maker)->make(&self);
        if (!ReadFields(*type, self, value, ctx, "type")) return false;
        out = std::move(made);
        return true;
    }
};

} // namespace engine
