/*
 * Reads the first message of a location file in two passes. Parser walks the bytes through a
 * ByteReader and stores each object by id, leaving references as bare ids; Builder then starts at
 * the root id, follows those ids and copies what it needs into a LocationRecord. Resolving only
 * after the whole message is read lets a reference come before its object. Both stages throw
 * Failure, which ReadLocationRecord catches and turns into an error text. Builder points into
 * Parser's map, so the parser has to outlive it.
 */
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/saves/nrbf.h"
#include "platform/saves/nrbf_internal.h"

namespace platform::nrbf {
namespace {

using namespace detail;

// Bounds on what one file may make the reader do; every real location file stays far below them.
constexpr size_t kMaxRecords = 100000;
constexpr int kMaxNesting = 8; // inline objects inside inline objects

struct Failure {
    std::string reason;
};

// Cursor over the file's bytes. _at never passes the end, because reads check the bytes left
// before moving it, so Left() cannot wrap around.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : _bytes(bytes) {}

    size_t Left() const { return _bytes.size() - _at; }
    size_t Offset() const { return _at; }

    std::uint8_t Byte() {
        Need(1);
        return static_cast<std::uint8_t>(_bytes[_at++]);
    }
    // Puts four little-endian bytes together in an unsigned value, so the result does not depend
    // on the host's byte order: 01 02 00 00 gives 1 + 2 * 256 = 513, and FF FF FF FF gives -1.
    std::int32_t Int32() {
        Need(4);
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at + i])) << (8 * i);
        _at += 4;
        return static_cast<std::int32_t>(bits);
    }
    // A count that must be 0 or more and, at `bytesEach` bytes at least per item, fit in what is left.
    std::int32_t Count(const char* what, size_t bytesEach) {
        const std::int32_t count = Int32();
        if (count < 0) Fail(std::string("negative ") + what);
        // Dividing the bytes left avoids a product that might overflow. With 100 bytes left and 2
        // per item, a count of 50 passes and 51 fails; with bytesEach 0 only the sign is checked.
        if (bytesEach > 0 && static_cast<size_t>(count) > Left() / bytesEach)
            Fail(std::string(what) + " larger than the file");
        return count;
    }
    void Skip(size_t count) {
        Need(count);
        _at += count;
    }
    // Reads a length prefix of 7 bits per byte, lowest group first, with the high bit set while
    // more follow, then that many bytes of text. The prefix 96 01 means 0x16 + (1 << 7) = 22 + 128
    // = 150 bytes.
    std::string String() {
        std::uint32_t length = 0;
        for (int group = 0;; ++group) {
            if (group == 5) Fail("string length of more than 5 bytes");
            const std::uint8_t b = Byte();
            // Four groups fill 28 bits, so the fifth may add only 3 more; this keeps the length
            // within 31 bits and lets no further continuation bit through.
            if (group == 4 && (b & 0xF8) != 0) Fail("string length out of range");
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * group);
            if ((b & 0x80) == 0) break;
        }
        // The length is compared with the bytes left before the copy, so a declared length alone
        // cannot cause a large allocation.
        if (length > Left()) Fail("string longer than the file");
        std::string text(_bytes.substr(_at, length));
        _at += length;
        if (!IsUtf8(text)) Fail("string that is not UTF-8");
        return text;
    }
    [[noreturn]] void Fail(const std::string& reason) const {
        throw Failure{reason + " at byte " + std::to_string(_at)};
    }

private:
    void Need(size_t count) const {
        if (count > Left()) throw Failure{"file cut short at byte " + std::to_string(_bytes.size())};
    }
    // Decodes each sequence and checks it: the lead byte sets the number of continuation bytes,
    // each of which must be 10xxxxxx. C3 A9 gives (3 << 6) | 0x29 = 0xE9 and passes. An empty text
    // is valid.
    static bool IsUtf8(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            const auto c = static_cast<std::uint8_t>(text[i]);
            size_t extra = 0;
            std::uint32_t code = 0;
            if (c < 0x80) {
                ++i;
                continue;
            } else if ((c & 0xE0) == 0xC0) {
                extra = 1;
                code = c & 0x1F;
            } else if ((c & 0xF0) == 0xE0) {
                extra = 2;
                code = c & 0x0F;
            } else if ((c & 0xF8) == 0xF0) {
                extra = 3;
                code = c & 0x07;
            } else {
                return false;
            }
            if (i + extra >= text.size()) return false;
            for (size_t k = 1; k <= extra; ++k) {
                const auto next = static_cast<std::uint8_t>(text[i + k]);
                if ((next & 0xC0) != 0x80) return false;
                code = (code << 6) | (next & 0x3F);
            }
            // Indexed by the number of continuation bytes, to refuse overlong forms: C0 80 decodes
            // to 0, below the 0x80 at which two-byte forms start. Surrogates and values above
            // U+10FFFF are refused too.
            static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
            if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
            i += extra + 1;
        }
        return true;
    }

    std::string_view _bytes;
    size_t _at = 0;
};

// A member value or an array slot: nothing, an int, another primitive, or an object by id.
struct Value {
    // Primitives other than Int32 are read past and keep only their kind, so code asking for an
    // int can tell a wrong type from a null.
    enum class Kind { Null, Int32, Primitive, Object } kind = Kind::Null;
    std::int32_t number = 0; // the int, or the object's id
};

struct MemberInfo {
    std::string name;
    std::uint8_t binaryType = 0;
    std::uint8_t primitive = 0; // for kTypePrimitive
};

struct ClassLayout {
    std::string name;
    bool system = false;
    std::vector<MemberInfo> members;
};

struct Object {
    enum class Kind { Class, String, Array } kind = Kind::Class;
    std::shared_ptr<const ClassLayout> layout;         // a class
    std::vector<Value> values;                         // a class's member values, in layout order
    std::string text;                                  // a string
    std::int32_t length = 0;                           // an array's length
    std::string elementClass;                          // an array's element class, when it declares one
    // Kept sparse so that a long array of nulls takes no memory; the indexes ascend, in the order
    // ReadSlots adds them.
    std::vector<std::pair<std::int32_t, Value>> slots; // an array's slots that are not null, by index
};

class Parser {
public:
    explicit Parser(std::string_view bytes) : _in(bytes) {}

    // Reads up to the first end record; returns the header's root id.
    std::int32_t Parse() {
        if (_in.Byte() != kHeader) _in.Fail("no header record");
        const std::int32_t rootId = _in.Int32();
        _in.Int32(); // header id
        const std::int32_t major = _in.Int32();
        const std::int32_t minor = _in.Int32();
        if (major != 1 || minor != 0) _in.Fail("unknown format version");
        for (;;) {
            CountRecord();
            const std::uint8_t type = _in.Byte();
            if (type == kMessageEnd) break;
            if (type == kBinaryLibrary) {
                ReadLibrary();
                continue;
            }
            // At the top level the value has no holder; an object is already stored by id, which
            // is how Builder finds it.
            Value ignored;
            if (!ReadObjectRecord(type, 0, ignored)) _in.Fail("unexpected record " + std::to_string(type));
        }
        return rootId;
    }

    const Object* Find(std::int32_t id) const {
        auto it = _objects.find(id);
        return it == _objects.end() ? nullptr : &it->second;
    }

private:
    // Called before each record after the header, nested ones and null runs included, so the total
    // is bounded; record 100001 fails.
    void CountRecord() {
        if (++_records > kMaxRecords) _in.Fail("too many records");
    }

    void ReadLibrary() {
        const std::int32_t id = _in.Int32();
        _in.String();
        if (!_libraries.insert(id).second) _in.Fail("library id used twice");
    }

    // Libraries have to be declared before a class names them, unlike objects, whose references
    // may point ahead.
    void CheckLibrary(std::int32_t id) {
        if (_libraries.count(id) == 0) _in.Fail("class of an unknown library");
    }

    // The returned reference stays valid while nested records add more objects, because std::map
    // does not move its elements on insertion; ReadMembers relies on this.
    Object& NewObject(std::int32_t id) {
        if (id == 0) _in.Fail("object id 0");
        auto [it, isNew] = _objects.try_emplace(id);
        if (!isNew) _in.Fail("object id used twice");
        return it->second;
    }

    std::uint8_t PrimitiveType() {
        const std::uint8_t type = _in.Byte();
        // Boolean..UInt64 and Decimal, without Char (variable length) and the unused numbers 4 and 17.
        if (type == 0 || type == 3 || type == 4 || type > 16) _in.Fail("unsupported primitive type");
        return type;
    }

    // Expects a type that passed PrimitiveType, which keeps it within kSize. The zero entries are
    // either refused there or handled by the branches for Int32 and type 5.
    Value ReadPrimitive(std::uint8_t type) {
        if (type == kPrimitiveInt32) return {Value::Kind::Int32, _in.Int32()};
        static constexpr size_t kSize[] = {0, 1, 1, 0, 0, 0, 8, 2, 0, 8, 1, 4, 8, 8, 2, 4, 8};
        if (type == 5) {
            _in.String(); // Decimal, as text
        } else {
            _in.Skip(kSize[type]);
        }
        return {Value::Kind::Primitive, 0};
    }

    // Class records 05 and 04: class info, member types, and for 05 the library.
    std::shared_ptr<ClassLayout> ReadLayout(bool system) {
        auto layout = std::make_shared<ClassLayout>();
        layout->system = system;
        // The format stores a layout by column: all names, then all type bytes, then the extra
        // information of those types that have some, hence three loops that must run in this
        // order.
        layout->name = _in.String();
        const std::int32_t count = _in.Count("member count", 2); // a name and a type byte at least
        for (std::int32_t i = 0; i < count; ++i) layout->members.push_back({_in.String(), 0, 0});
        for (auto& member : layout->members) {
            member.binaryType = _in.Byte();
            if (member.binaryType > kTypePrimitiveArray) _in.Fail("unknown member type");
        }
        for (auto& member : layout->members) {
            switch (member.binaryType) {
                case kTypePrimitive:
                case kTypePrimitiveArray:
                    member.primitive = PrimitiveType();
                    break;
                case kTypeSystemClass:
                    _in.String();
                    break;
                case kTypeClass:
                    _in.String();
                    CheckLibrary(_in.Int32());
                    break;
                default:
                    break;
            }
        }
        if (!system) CheckLibrary(_in.Int32());
        return layout;
    }

    // Adds exactly one value per member in layout order, since Builder pairs the two by index.
    // Primitives stand bare in the stream, while other members start with a record type byte.
    void ReadMembers(Object& object, int depth) {
        for (const auto& member : object.layout->members) {
            if (member.binaryType == kTypePrimitive) {
                object.values.push_back(ReadPrimitive(member.primitive));
                continue;
            }
            CountRecord();
            const std::uint8_t type = _in.Byte();
            Value value;
            if (!ReadObjectRecord(type, depth + 1, value))
                _in.Fail("unexpected member value record " + std::to_string(type));
            object.values.push_back(value);
        }
    }

    // Reads a record that stands for one value (an object body, a reference, a null, a typed primitive) into
    // `value`; false for a record that is none of these. Null runs are the array reader's.
    bool ReadObjectRecord(std::uint8_t type, int depth, Value& value) {
        if (depth > kMaxNesting) _in.Fail("objects nested too deep");
        switch (type) {
            case kClassWithMembersAndTypes:
            case kSystemClassWithMembersAndTypes: {
                const std::int32_t id = _in.Int32();
                auto layout = ReadLayout(type == kSystemClassWithMembersAndTypes);
                Object& object = NewObject(id);
                object.layout = layout;
                // Stored before the members are read, so that an object nested in them can already
                // name this layout by id.
                _layouts[id] = layout;
                ReadMembers(object, depth);
                value = {Value::Kind::Object, id};
                return true;
            }
            case kClassWithId: {
                const std::int32_t id = _in.Int32();
                // Only records that carry a layout are entered in _layouts, so the id here has to
                // be that of such an earlier record; the layout is shared, not copied.
                auto layout = _layouts.find(_in.Int32());
                if (layout == _layouts.end()) _in.Fail("class record naming unknown metadata");
                Object& object = NewObject(id);
                object.layout = layout->second;
                ReadMembers(object, depth);
                value = {Value::Kind::Object, id};
                return true;
            }
            case kBinaryObjectString: {
                const std::int32_t id = _in.Int32();
                std::string text = _in.String();
                Object& object = NewObject(id);
                object.kind = Object::Kind::String;
                object.text = std::move(text);
                value = {Value::Kind::Object, id};
                return true;
            }
            case kBinaryArray:
            case kArraySingleObject: {
                const std::int32_t id = _in.Int32();
                std::int32_t length = 0;
                std::string elementClass;
                if (type == kBinaryArray) {
                    if (_in.Byte() != 0) _in.Fail("array that is not single-dimensional");
                    if (_in.Int32() != 1) _in.Fail("array of another rank");
                    // The length is not held against the bytes left, because a null run of 5 bytes
                    // can stand for millions of slots. It is only stored here, and nothing is
                    // allocated from it.
                    length = _in.Count("array length", 0);
                    const std::uint8_t elementType = _in.Byte();
                    if (elementType == kTypeClass) {
                        elementClass = _in.String();
                        CheckLibrary(_in.Int32());
                    } else if (elementType == kTypeSystemClass) {
                        elementClass = _in.String();
                    } else if (elementType != kTypeObject && elementType != kTypeString) {
                        _in.Fail("array of primitives");
                    }
                } else {
                    length = _in.Count("array length", 0);
                }
                Object& object = NewObject(id);
                object.kind = Object::Kind::Array;
                object.length = length;
                object.elementClass = std::move(elementClass);
                ReadSlots(id, length, depth);
                value = {Value::Kind::Object, id};
                return true;
            }
            case kMemberPrimitiveTyped:
                value = ReadPrimitive(PrimitiveType());
                return true;
            case kMemberReference: {
                // The id is not looked up here; it may name an object that comes later or none at
                // all, which Builder reports if it follows the reference.
                const std::int32_t id = _in.Int32();
                if (id == 0) _in.Fail("reference to object 0");
                value = {Value::Kind::Object, id};
                return true;
            }
            case kObjectNull:
                value = {};
                return true;
            default:
                return false;
        }
    }

    // Reads until the declared length is covered, one record per slot or one null run for several.
    // For length 4, one entry followed by a run of 3 moves slot from 1 to 4 and ends the loop.
    void ReadSlots(std::int32_t arrayId, std::int32_t length, int depth) {
        std::int64_t slot = 0;
        while (slot < length) {
            CountRecord();
            const std::uint8_t type = _in.Byte();
            std::int64_t nulls = 0;
            if (type == kObjectNullMultiple256) {
                nulls = _in.Byte();
            } else if (type == kObjectNullMultiple) {
                nulls = _in.Int32();
            }
            if (type == kObjectNullMultiple256 || type == kObjectNullMultiple) {
                // A run of 0 would make no progress and one past the end would overshoot the
                // length, so both fail.
                if (nulls < 1 || nulls > length - slot) _in.Fail("null run past the array's end");
                slot += nulls;
                continue;
            }
            Value value;
            if (!ReadObjectRecord(type, depth + 1, value))
                _in.Fail("unexpected array slot record " + std::to_string(type));
            if (value.kind != Value::Kind::Null)
                _objects.at(arrayId).slots.emplace_back(static_cast<std::int32_t>(slot), value);
            ++slot;
        }
    }

    ByteReader _in;
    size_t _records = 0;
    std::map<std::int32_t, Object> _objects;
    std::map<std::int32_t, std::shared_ptr<const ClassLayout>> _layouts;
    std::set<std::int32_t> _libraries;
};

// Builds the location record from the parsed objects; throws Failure with the reason.
class Builder {
public:
    Builder(const Parser& parser, size_t fileBytes) : _parser(parser), _fileBytes(fileBytes) {}

    // Follows a fixed path of root, list, array and entries, so references that form a cycle
    // cannot make it loop.
    LocationRecord Build(std::int32_t rootId, bool& foreign) {
        const Object* root = _parser.Find(rootId);
        if (root == nullptr) Fail("no root object");
        if (root->kind != Object::Kind::Class || root->layout->name != kLocationClass) {
            // Set before the throw, through the reference into ReadLocationRecord's result, so it
            // survives the exception; damage found while parsing leaves it false.
            foreign = true;
            Fail("the root object is not a location record");
        }
        LocationRecord record;
        const Value id = Member(*root, "Id");
        if (id.kind == Value::Kind::Object) {
            const Object& text = Resolve(id);
            if (text.kind != Object::Kind::String) Fail("Id is not a string");
            record.Id = text.text;
        } else if (id.kind != Value::Kind::Null) {
            Fail("Id is not a string");
        }
        record.cost = Int(*root, "cost");
        const Value data = Member(*root, "Data");
        if (data.kind == Value::Kind::Object) {
            record.Data = List(Resolve(data));
        } else if (data.kind != Value::Kind::Null) {
            Fail("Data is not a list");
        }
        return record;
    }

private:
    [[noreturn]] static void Fail(const std::string& reason) { throw Failure{reason}; }

    const Object& Resolve(const Value& value) const {
        const Object* object = _parser.Find(value.number);
        if (object == nullptr) Fail("reference to a missing object " + std::to_string(value.number));
        return *object;
    }

    // Needs a class object, since layout is null for strings and arrays, so callers check the kind
    // first. Members are matched by name and their order in the file does not matter; with a
    // repeated name the first wins.
    static Value Member(const Object& object, std::string_view name) {
        for (size_t i = 0; i < object.layout->members.size(); ++i) {
            if (object.layout->members[i].name == name) return object.values[i];
        }
        Fail(object.layout->name + " has no member " + std::string(name));
    }

    static std::int32_t Int(const Object& object, std::string_view name) {
        const Value value = Member(object, name);
        if (value.kind != Value::Kind::Int32) Fail(object.layout->name + "." + std::string(name) + " is not an int");
        return value.number;
    }

    EntityList List(const Object& list) const {
        if (list.kind != Object::Kind::Class || !list.layout->name.starts_with(kListClassStart))
            Fail("Data is not a list of entries");
        EntityList result;
        const std::int32_t size = Int(list, "_size");
        result.version = Int(list, "_version");
        const Value itemsValue = Member(list, "_items");
        if (itemsValue.kind != Value::Kind::Object) Fail("the list has no array");
        const Object& items = Resolve(itemsValue);
        if (items.kind != Object::Kind::Array) Fail("the list's _items is not an array");
        if (!items.elementClass.empty() && items.elementClass != kEntityClass)
            Fail("the list's array holds another class");
        if (size < 0 || size > items.length) Fail("the list's count is outside its array");
        // Null slots inside the count cost no bytes of their own; a count beyond the file's size is no location's.
        if (static_cast<size_t>(size) > _fileBytes) Fail("the list's count is larger than the file");
        // The array's full length is the capacity, while items gets only the count and starts as
        // all nulls. An array of 4 with _size 3 and entries in slots 0 and 2 gives capacity 4 and
        // the items entry, null, entry.
        result.capacity = items.length;
        result.items.resize(static_cast<size_t>(size));
        for (const auto& [slot, value] : items.slots) {
            // Slots come in ascending order, so the first one past the count ends the loop; what
            // is stored there is dropped without being checked.
            if (slot >= size) break;
            if (value.kind != Value::Kind::Object) Fail("an entry is not an object");
            const Object& entry = Resolve(value);
            if (entry.kind != Object::Kind::Class || entry.layout->name != kEntityClass)
                Fail("an entry of another class");
            // Copies the fields, so two slots that refer to the same object become two separate
            // entries.
            result.items[static_cast<size_t>(slot)] =
                EntityRecord{Int(entry, "Level"), Int(entry, "EntityId"), Int(entry, "Cost")};
        }
        return result;
    }

    const Parser& _parser;
    size_t _fileBytes;
};

} // namespace

ReadResult ReadLocationRecord(std::string_view bytes) {
    ReadResult result;
    if (bytes.empty()) {
        result.error = "empty file";
        return result;
    }
    if (bytes.size() > kMaxFileBytes) {
        result.error = "file larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return result;
    }
    try {
        Parser parser(bytes);
        const std::int32_t rootId = parser.Parse();
        // Assigned only when Build returns, so a failure never leaves a half-filled record.
        result.record = Builder(parser, bytes.size()).Build(rootId, result.foreign);
    } catch (const Failure& failure) {
        result.record.reset();
        result.error = failure.reason;
    }
    return result;
}

} // namespace platform::nrbf
