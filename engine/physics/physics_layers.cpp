/*
 * Keeps the process-wide layer names, tags and the 32 by 32 collision matrix, and fills them from
 * a JSON document. Names and tags sit in one function-local static, the matrix and its revision in
 * static members. A load builds a fresh table and matrix on the side and installs them only after
 * the whole document has passed, so a throw leaves the earlier state in force. Each replacement or
 * effective edit of the matrix raises the revision first and then tells the physics worlds which
 * layers are affected.
 */
#include "engine/physics/physics_layers.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/physics/physics_world.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"

namespace engine {

namespace {

// An empty string in names marks an unnamed layer. The loaded flag means that a load was
// attempted, not that it succeeded.
struct LayerTable {
    std::array<std::string, PhysicsLayers::kCount> names;
    std::vector<std::string> tags;
    bool loaded = false;
};

LayerTable DefaultTable() {
    LayerTable t;
    t.names[0] = "Default";
    t.names[2] = "Ignore Raycast";
    t.tags = {"Untagged"};
    return t;
}

// Built on the first call, so it is ready even for a caller that runs during static
// initialization.
LayerTable& Table() {
    static LayerTable table = DefaultTable();
    return table;
}

std::array<uint32_t, PhysicsLayers::kCount> FullMatrix() {
    std::array<uint32_t, PhysicsLayers::kCount> m;
    m.fill(~0u);
    return m;
}

// Being noreturn, it lets callers treat a check as passed on the next line, and lets layerOf end
// without a return value.
[[noreturn]] void Fail(const std::string& path, const std::string& field, const std::string& what) {
    throw std::runtime_error(path + ": " + field + ": " + what);
}

} // namespace

std::array<uint32_t, PhysicsLayers::kCount> PhysicsLayers::_matrix = FullMatrix();
unsigned PhysicsLayers::_revision = 0;

// The order of sections matters: layers come first because ignoredCollisions is resolved through
// the names they define.
void PhysicsLayers::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object()) Fail(path, "/", "must be an object");

    // Starts empty, not from DefaultTable: after a load, "Ignore Raycast" and "Untagged" exist
    // only if the document lists them. Layer 0 alone gets a fallback name.
    LayerTable table;
    table.loaded = true;
    std::array<uint32_t, kCount> matrix = FullMatrix();
    // A misspelt key is an error; ignored silently, it would leave pairs colliding that were meant
    // not to.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "layers" && it.key() != "ignoredCollisions" && it.key() != "tags")
            Fail(path, "/" + it.key(), "unknown key");

    if (!doc.contains("layers") || !doc["layers"].is_array()) Fail(path, "/layers", "must be an array");
    const auto& layers = doc["layers"];
    for (size_t i = 0; i < layers.size(); ++i) {
        std::string field = "/layers/" + std::to_string(i);
        const auto& entry = layers[i];
        if (!entry.is_object()) Fail(path, field, "must be an object");
        if (!entry.contains("index") || !entry["index"].is_number_integer())
            Fail(path, field + "/index", "must be a whole number");
        if (!entry.contains("name") || !entry["name"].is_string() || entry["name"].get<std::string>().empty())
            Fail(path, field + "/name", "must be a non-empty string");
        // Read as 64 bits so that a huge index cannot wrap into range: 4294967304 cut to 32 bits
        // would pass as 8.
        long long index = entry["index"].get<long long>();
        if (index < 0 || index >= kCount) Fail(path, field + "/index", "must be 0..31");
        auto name = entry["name"].get<std::string>();
        auto& slot = table.names[static_cast<size_t>(index)];
        if (!slot.empty()) Fail(path, field + "/index", "layer " + std::to_string(index) + " is named twice");
        // The scan also meets the still empty slot, which cannot equal the non-empty name.
        for (auto& other : table.names)
            if (other == name) Fail(path, field + "/name", "\"" + name + "\" names two layers");
        slot = name;
    }
    if (table.names[0].empty()) table.names[0] = "Default";

    // Searches the table being built, not the installed one.
    auto layerOf = [&](const nlohmann::json& v, const std::string& field) {
        if (!v.is_string()) Fail(path, field, "must be a layer name");
        auto name = v.get<std::string>();
        for (int i = 0; i < kCount; ++i)
            if (table.names[static_cast<size_t>(i)] == name) return i;
        Fail(path, field, "unknown layer \"" + name + "\"");
    };
    if (doc.contains("ignoredCollisions")) {
        const auto& pairs = doc["ignoredCollisions"];
        if (!pairs.is_array()) Fail(path, "/ignoredCollisions", "must be an array");
        for (size_t i = 0; i < pairs.size(); ++i) {
            std::string field = "/ignoredCollisions/" + std::to_string(i);
            if (!pairs[i].is_array() || pairs[i].size() != 2) Fail(path, field, "must be a pair of layer names");
            int a = layerOf(pairs[i][0], field + "/0");
            int b = layerOf(pairs[i][1], field + "/1");
            // Both rows change, which keeps the matrix symmetric. For layers 8 and 9, row 8 loses
            // 0x200 and row 9 loses 0x100; a layer paired with itself loses its diagonal bit.
            matrix[static_cast<size_t>(a)] &= ~(1u << b);
            matrix[static_cast<size_t>(b)] &= ~(1u << a);
        }
    }
    if (doc.contains("tags")) {
        const auto& tags = doc["tags"];
        if (!tags.is_array()) Fail(path, "/tags", "must be an array");
        std::set<std::string> seen;
        for (size_t i = 0; i < tags.size(); ++i) {
            std::string field = "/tags/" + std::to_string(i);
            if (!tags[i].is_string() || tags[i].get<std::string>().empty())
                Fail(path, field, "must be a non-empty string");
            if (!seen.insert(tags[i].get<std::string>()).second) Fail(path, field, "tag named twice");
            table.tags.push_back(tags[i].get<std::string>());
        }
    }
    // Shared state is first touched here, after the last check that can fail.
    Table() = std::move(table);
    _matrix = matrix;
    ++_revision;
    PhysicsWorld::LayerMatrixChangedEverywhere(~0u);
}

void PhysicsLayers::EnsureLoaded() {
    if (Table().loaded) return;
    std::string path = Application::assetsPath() + "/project/layers.json";
    Table().loaded = true; // reported once; the defaults stay
    if (!std::ifstream(path)) {
        Debug::LogWarning("Physics layers: " + path + " is missing; only \"Default\" and \"Ignore Raycast\" are named");
        return;
    }
    try {
        // On success the installed table carries its own loaded flag; on failure the one flagged
        // above stays, so a bad file is not read again.
        Load(path);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Physics layers: ") + e.what());
    }
}

bool PhysicsLayers::loaded() { return Table().loaded; }

int PhysicsLayers::NameToLayer(const std::string& name) {
    // Without this test an empty name would match the first unnamed layer, such as layer 1 in the
    // default table.
    if (name.empty()) return -1;
    const auto& names = Table().names;
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// Returns a reference into the live table, so a later Load changes its text. The unsigned cast
// turns a negative layer into a huge one, and one comparison covers both ends.
const std::string& PhysicsLayers::LayerToName(int layer) {
    static const std::string none;
    if (static_cast<unsigned>(layer) >= kCount) return none;
    return Table().names[static_cast<size_t>(layer)];
}

void PhysicsLayers::SetCollides(int layer1, int layer2, bool collide) {
    if (static_cast<unsigned>(layer1) >= kCount || static_cast<unsigned>(layer2) >= kCount) {
        Debug::LogError("Physics: layer out of range in a collision matrix change: " + std::to_string(layer1) + ", " +
                        std::to_string(layer2));
        return;
    }
    auto a = static_cast<size_t>(layer1), b = static_cast<size_t>(layer2);
    bool now = Collides(layer1, layer2);
    // No change means no new revision and no notice to the worlds.
    if (now == collide) return;
    if (collide) {
        _matrix[a] |= 1u << layer2;
        _matrix[b] |= 1u << layer1;
    } else {
        _matrix[a] &= ~(1u << layer2);
        _matrix[b] &= ~(1u << layer1);
    }
    ++_revision;
    // The mask names both layers: 8 and 9 give 0x300.
    PhysicsWorld::LayerMatrixChangedEverywhere((1u << layer1) | (1u << layer2));
}

uint32_t PhysicsLayers::CollisionMask(int layer) {
    // An empty row agrees with Collides, which is false for layers out of range.
    if (static_cast<unsigned>(layer) >= kCount) return 0;
    return _matrix[static_cast<size_t>(layer)];
}

const std::vector<std::string>& PhysicsLayers::tags() { return Table().tags; }

bool PhysicsLayers::IsTag(const std::string& tag) {
    for (auto& t : Table().tags)
        if (t == tag) return true;
    return false;
}

void PhysicsLayers::ResetForTests() {
    // Also clears the loaded flag, so the next EnsureLoaded reads the file again.
    Table() = DefaultTable();
    _matrix = FullMatrix();
    ++_revision;
    PhysicsWorld::LayerMatrixChangedEverywhere(~0u);
}

} // namespace engine
