/*
 * Checks and reads JSON values while keeping the JSON pointer of the place being read, so that
 * errors can name it. The readers extend the pointer through At, hold the returned Scope while
 * they look at the value, and report problems through Fail. Callers stop at the first false; the
 * path and the error text are shared by all calls on one cursor.
 */
#include "engine/anim/detail/anim_json.h"

#include "engine/assets/field_codec.h"

#include <cmath>
#include <limits>

namespace engine::anim_detail {

// The Scope receives the path's length from before the append, the point to which it has to be cut
// back. Keep it in a named variable for as long as the value is being read.
JsonCursor::Scope JsonCursor::At(std::string_view key) {
    const size_t length = _path.size();
    codec::AppendPointerToken(_path, key);
    return Scope(*this, length);
}

JsonCursor::Scope JsonCursor::At(size_t index) {
    const size_t length = _path.size();
    _path += '/';
    _path += std::to_string(index);
    return Scope(*this, length);
}

// Only the first message is kept, so a later Fail cannot hide the cause. It returns false so that
// readers can write return Fail(...). At the document root the path is empty and its part is left
// out.
bool JsonCursor::Fail(const std::string& message) {
    if (_error.empty()) _error = _file + ": " + (_path.empty() ? std::string() : _path + ": ") + message;
    return false;
}

std::string JsonCursor::KindOf(const nlohmann::json& value) { return codec::KindOf(value); }

bool JsonCursor::Object(const nlohmann::json& value, std::initializer_list<std::string_view> allowed,
                        const char* what) {
    if (!value.is_object()) return Fail(std::string("expected ") + what + " (an object), got " + KindOf(value));
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (std::string_view name : allowed) known = known || it.key() == name;
        if (!known) {
            // Held while Fail builds its message, so the pointer names the unknown key and not
            // just its object.
            auto at = At(it.key());
            return Fail("unknown key \"" + it.key() + "\" of " + what);
        }
    }
    return true;
}

bool JsonCursor::Array(const nlohmann::json& value) {
    if (!value.is_array()) return Fail("expected an array, got " + KindOf(value));
    return true;
}

bool JsonCursor::Number(const nlohmann::json& value, double& out) {
    if (!value.is_number()) return Fail("expected a number, got " + KindOf(value));
    out = value.get<double>();
    // Tested as a double, before callers narrow to float: 1e39 is finite here but would not fit.
    if (!std::isfinite(out) || std::abs(out) > static_cast<double>(std::numeric_limits<float>::max()))
        return Fail("number out of range");
    return true;
}

bool JsonCursor::Float(const nlohmann::json& object, const char* key, float& out, bool required) {
    auto it = object.find(key);
    // An absent optional key succeeds and leaves out at the caller's default. A missing required
    // key is reported at the object, since At has not been called yet.
    if (it == object.end()) return required ? Fail(std::string("missing \"") + key + "\"") : true;
    auto at = At(key);
    double v = 0.0;
    if (!Number(*it, v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool JsonCursor::Int(const nlohmann::json& object, const char* key, int& out, bool required) {
    auto it = object.find(key);
    if (it == object.end()) return required ? Fail(std::string("missing \"") + key + "\"") : true;
    auto at = At(key);
    double v = 0.0;
    if (!Number(*it, v)) return false;
    // The value is read as a double, so 3.0 is accepted and 2.5 refused. The range test must
    // precede the cast, which is undefined for values an int cannot hold.
    if (v != std::floor(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return Fail("expected a whole number in the range of an int");
    out = static_cast<int>(v);
    return true;
}

bool JsonCursor::Bool(const nlohmann::json& object, const char* key, bool& out, bool required) {
    auto it = object.find(key);
    if (it == object.end()) return required ? Fail(std::string("missing \"") + key + "\"") : true;
    auto at = At(key);
    if (!it->is_boolean()) return Fail("expected a boolean, got " + KindOf(*it));
    out = it->get<bool>();
    return true;
}

bool JsonCursor::String(const nlohmann::json& object, const char* key, std::string& out, bool required) {
    auto it = object.find(key);
    if (it == object.end()) return required ? Fail(std::string("missing \"") + key + "\"") : true;
    auto at = At(key);
    if (!it->is_string()) return Fail("expected a string, got " + KindOf(*it));
    out = it->get<std::string>();
    return true;
}

// The size is checked before anything is written, so out needs room for maxCount values. If an
// element fails, the earlier ones are already in out, while count is set only on success.
bool JsonCursor::Floats(const nlohmann::json& value, size_t minCount, size_t maxCount, float* out, size_t& count) {
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) {
        std::string expected = minCount == maxCount ? std::to_string(minCount)
                                                    : std::to_string(minCount) + " to " + std::to_string(maxCount);
        return Fail("expected an array of " + expected + " numbers, got " +
                    (value.is_array() ? std::to_string(value.size()) + " values" : KindOf(value)));
    }
    for (size_t i = 0; i < value.size(); ++i) {
        auto at = At(i);
        double v = 0.0;
        if (!Number(value[i], v)) return false;
        out[i] = static_cast<float>(v);
    }
    count = value.size();
    return true;
}

} // namespace engine::anim_detail
