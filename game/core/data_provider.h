// DataProvider: the argument bag of a panel opening, read by the panel's IDataConsumer.
//
// It holds values in order; GetData<T>() returns the first one whose type is exactly T, or T's default (false, 0,
// the enumeration's 0, "", null) when none is. bool, int, float and std::string are distinct types, and each
// enumeration is its own type, distinct from int and from every other enumeration: {LevelType::Boss, true} gives
// Boss for LevelType, true for bool and 0 for int. Engine objects are held weakly and match a class pointer type by
// dynamic_cast (base classes and interfaces match too); null and destroyed objects never match. Only the listed
// types can be stored: a double or a long is a compile error, so a caller cannot store what no reader finds.
// Do not keep a provider handed to SetData beyond the call; keep the values read from it.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/runtime/ref.h"

namespace Modules::UI {

// One element of opening data.
class DataValue {
public:
    // A null element.
    DataValue() = default;
    DataValue(std::nullptr_t) {}
    DataValue(bool value) : _value(value) {}
    DataValue(int value) : _value(value) {}
    DataValue(float value) : _value(value) {}
    DataValue(std::string value) : _value(std::move(value)) {}
    DataValue(const char* value) {
        if (value) _value = std::string(value);
    }
    // An engine object, held weakly.
    DataValue(engine::Object* object) : _value(engine::Ref<engine::Object>(object)) {}
    // A value of any enumeration, remembered with its enumeration type.
    template <class E>
        requires std::is_enum_v<E>
    DataValue(E value) : _value(EnumValue{typeid(E), static_cast<long long>(value)}) {}
    template <class T>
        requires(!std::is_enum_v<T> && !std::is_convertible_v<T, engine::Object*> &&
                 !std::is_same_v<std::remove_cvref_t<T>, DataValue>)
    DataValue(T) = delete;

    // The element as T when it is exactly of type T (a class pointer: when the object is alive and is a T).
    template <class T>
    std::optional<T> Get() const {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                      std::is_same_v<T, std::string>) {
            if (auto* v = std::get_if<T>(&_value)) return *v;
            return std::nullopt;
        } else if constexpr (std::is_enum_v<T>) {
            if (auto* v = std::get_if<EnumValue>(&_value); v && v->type == typeid(T)) return static_cast<T>(v->value);
            return std::nullopt;
        } else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>) {
            if (auto* ref = std::get_if<engine::Ref<engine::Object>>(&_value))
                if (T object = dynamic_cast<T>(ref->Get())) return object;
            return std::nullopt;
        } else {
            static_assert(sizeof(T) == 0, "opening data holds bool, int, float, std::string, enums and objects");
        }
    }

private:
    struct EnumValue {
        std::type_index type;
        long long value;
    };
    std::variant<std::monostate, bool, int, float, std::string, EnumValue, engine::Ref<engine::Object>> _value;
};

// What a panel's data consumer reads its opening data from.
class IDataProvider {
public:
    virtual ~IDataProvider() = default;
    // The elements, in order.
    virtual std::span<const DataValue> Data() const = 0;

    // The first element of exactly type T, or T's default when none is.
    template <class T>
    T GetData() const {
        for (const DataValue& value : Data())
            if (auto found = value.Get<T>()) return *found;
        return T{};
    }
};

// The ordinary provider: the values given at creation.
class DataProvider : public IDataProvider {
public:
    DataProvider() = default;
    DataProvider(std::initializer_list<DataValue> data) : _data(data) {}
    explicit DataProvider(std::vector<DataValue> data) : _data(std::move(data)) {}

    std::span<const DataValue> Data() const override { return _data; }

private:
    std::vector<DataValue> _data;
};

} // namespace Modules::UI
