// Reading of template and scene files, shared by the plain form (template.cpp) and variants
// (template_variant.cpp). Internal to engine/assets.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/template.h"

namespace engine::assets_detail {

// The files being read while variants load their bases.
struct BaseChain {
    std::vector<std::string> files; // asset paths, outermost first ("" for a document that is no file)
    int depth = 0;                  // bases followed so far
};

std::string Quoted(std::string_view s);

// Reads an id into out and enters it in def.ids; a duplicate is an error.
bool ReadId(const nlohmann::json& value, TemplateDef& def, TemplateDef::Target target, std::string& out,
            ReadContext& ctx);
// True for the keys of an object record that set a property of the object itself.
bool IsObjectProperty(std::string_view key);
// Reads one such property into object (a transform replaces only the members it names).
bool ReadObjectProperty(const std::string& key, const nlohmann::json& value, ObjectDef& object, ReadContext& ctx);
// Reads a component record of def.objects[objectIndex], to be its componentIndex-th component.
bool ReadComponent(const nlohmann::json& record, TemplateDef& def, int objectIndex, int componentIndex,
                   ComponentDef& out, ReadContext& ctx);
// Reads an array of object records, and everything below them, into def.objects (parents first), as roots
// (parent -1) or children of def.objects[parent]; path is the array's place and depth the records' level.
bool ReadObjects(const nlohmann::json& records, const std::string& path, int parent, int depth, TemplateDef& def,
                 ReadContext& ctx);

// Fills def.ids from the ids of its records.
void IndexIds(TemplateDef& def);
// Checks every field of every component against the ids of def; error "<source>: <place>: <message>".
bool CheckFields(const TemplateDef& def, const std::string& assetsRoot, std::string& error);

// ParseTemplate and LoadTemplateFile, inside a chain of bases.
std::shared_ptr<const TemplateDef> ParseTree(const nlohmann::json& document, const std::string& source,
                                             const Registry& registry, TreeKind kind, std::string& error,
                                             const std::string& assetsRoot, BaseChain& chain);
std::shared_ptr<const TemplateDef> LoadTree(const std::string& assetsRoot, const std::string& path,
                                            const Registry& registry, TreeKind kind, std::string& error,
                                            BaseChain& chain);

// A document with a "base": its base loaded, then its overrides applied (template_variant.cpp).
std::shared_ptr<const TemplateDef> ParseVariant(const nlohmann::json& document, const std::string& source,
                                                const Registry& registry, TreeKind kind, std::string& error,
                                                const std::string& assetsRoot, BaseChain& chain);

} // namespace engine::assets_detail
