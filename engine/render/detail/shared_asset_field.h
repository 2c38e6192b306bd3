// The field reader the render assets share (materials, skinned meshes): a field names a file whose object every
// renderer naming it holds. Internal to engine/render; files write {"asset": "path"} or null.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_file.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"

namespace engine::render_detail {

// Null clears out. The checking pass reads the file under the assets root whole with T::FromJson, so a bad file
// fails the template naming it ("<what> \"path\": <reason>"); the applying pass takes load(path, root, error),
// which may fail with error.
template <class T, class Ptr, class Load>
bool ReadSharedAssetField(const nlohmann::json& value, Ptr& out, ReadContext& ctx, const char* what, Load load) {
    std::string path;
    if (!codec::ReadAssetPath(value, path, ctx)) return false;
    if (path.empty()) {
        out.reset();
        return true;
    }
    std::string error;
    if (!ctx.applying()) {
        if (ctx.assetsRoot().empty()) return true;
        nlohmann::json json;
        if (!ReadAssetJson(ctx.assetsRoot(), path, json, error)) return ctx.Fail(error);
        T scratch;
        if (!T::FromJson(json, scratch, error)) return ctx.Fail(std::string(what) + " \"" + path + "\": " + error);
        return true;
    }
    out = load(path, ctx.assetsRoot(), error);
    return out ? true : ctx.Fail(error);
}

} // namespace engine::render_detail
