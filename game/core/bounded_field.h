// Bounded: a configured number with a lower bound, checked when the content loads, so a scene that sets it out of
// range (or to NaN) fails with an error naming its file and field instead of misbehaving in play. It reads and
// converts as its number. PositiveFloat must be above 0, NonNegativeFloat at least 0, and PositiveInt at least 1.
#pragma once

#include <string>

#include "engine/assets/field_codec.h"

namespace Ostrevan {

template <class T, int Min, bool Inclusive>
struct Bounded {
    T value{};

    constexpr Bounded() = default;
    constexpr Bounded(T v) : value(v) {}
    constexpr operator T() const { return value; }

    static constexpr bool Accepts(T v) { return Inclusive ? v >= static_cast<T>(Min) : v > static_cast<T>(Min); }
};

using PositiveFloat = Bounded<float, 0, false>;
using NonNegativeFloat = Bounded<float, 0, true>;
using PositiveInt = Bounded<int, 1, true>;

} // namespace Ostrevan

namespace engine {

template <class T, int Min, bool Inclusive>
struct FieldCodec<Ostrevan::Bounded<T, Min, Inclusive>> {
    static bool Read(const nlohmann::json& value, Ostrevan::Bounded<T, Min, Inclusive>& out, ReadContext& ctx) {
        T v{};
        if (!FieldCodec<T>::Read(value, v, ctx)) return false;
        if (!Ostrevan::Bounded<T, Min, Inclusive>::Accepts(v))
            return ctx.Fail(std::string("must be ") + (Inclusive ? "at least " : "above ") + std::to_string(Min));
        out.value = v;
        return true;
    }
};

} // namespace engine
