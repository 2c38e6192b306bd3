// Reading of the animation files (clips, controllers): a cursor that knows the file and the JSON pointer it is
// at, so the first problem found becomes "<file>: <pointer>: <message>". Internal to engine/anim.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::anim_detail {

class JsonCursor {
public:
    explicit JsonCursor(std::string file) : _file(std::move(file)) {}

    // Steps into a member or an element for the life of the scope.
    class Scope {
    public:
        ~Scope() { _cursor->_path.resize(_length); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class JsonCursor;
        Scope(JsonCursor& cursor, size_t length) : _cursor(&cursor), _length(length) {}
        JsonCursor* _cursor;
        size_t _length;
    };
    [[nodiscard]] Scope At(std::string_view key);
    [[nodiscard]] Scope At(size_t index);

    const std::string& file() const { return _file; }
    // The JSON pointer of where the cursor is ("" at the document's root).
    const std::string& path() const { return _path; }

    // Records the first error, "<file>: <pointer>: <message>" (no pointer at the document's root); returns
    // false for `return cursor.Fail(..)`.
    bool Fail(const std::string& message);
    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }

    // value is an object whose members are all among allowed.
    bool Object(const nlohmann::json& value, std::initializer_list<std::string_view> allowed, const char* what);
    // value is an array.
    bool Array(const nlohmann::json& value);

    // Reads object[key] when present (or fails when required and absent); out keeps its value when absent.
    bool Float(const nlohmann::json& object, const char* key, float& out, bool required = false);
    bool Int(const nlohmann::json& object, const char* key, int& out, bool required = false);
    bool Bool(const nlohmann::json& object, const char* key, bool& out, bool required = false);
    bool String(const nlohmann::json& object, const char* key, std::string& out, bool required = false);
    // Between minCount and maxCount finite numbers; count receives how many.
    bool Floats(const nlohmann::json& value, size_t minCount, size_t maxCount, float* out, size_t& count);

    // "a string", "an array"... for messages.
    static std::string KindOf(const nlohmann::json& value);

private:
    bool Number(const nlohmann::json& value, double& out);

    std::string _file;
    std::string _path;
    std::string _error;
};

} // namespace engine::anim_detail
