/*
 * Loads a picture on its first request and hands out the same GL texture from then on. The map
 * keeps a 0 for a picture that was refused or could not be read, so it is neither tried nor logged
 * again. A fresh load leaves its texture bound on the active unit, while a cached answer touches
 * no GL state.
 */
#include "engine/render/gl/gl_texture.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <utility>

#include "engine/runtime/log.h"

namespace engine {

GlTextureCache::GlTextureCache(std::string assetsDir) : _assetsDir(std::move(assetsDir)) {}

GlTextureCache::~GlTextureCache() {
    for (auto& [path, texture] : _textures)
        if (texture != 0) glDeleteTextures(1, &texture);
}

unsigned int GlTextureCache::Get(const std::string& assetPath) {
    if (assetPath.empty()) return 0;
    if (auto found = _textures.find(assetPath); found != _textures.end()) return found->second;
    // Inserts the entry as 0 before anything can fail; the code below fills it through this
    // reference.
    unsigned int& texture = _textures[assetPath];
    // Asset paths are relative to the content root and never climb out of it.
    if (assetPath.front() == '/' || assetPath.find("..") != std::string::npos) {
        Debug::LogError("texture '" + assetPath + "': not a path inside the content folder");
        return texture = 0;
    }
    int width = 0, height = 0, channels = 0;
    // GL takes the first row as the bottom one, while stb_image delivers the top row first.
    stbi_set_flip_vertically_on_load(1);
    // Asking for 4 channels expands each picture to RGBA, which matches the upload format and GL's
    // default row alignment.
    unsigned char* pixels = stbi_load((_assetsDir + "/" + assetPath).c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        Debug::LogError("texture '" + assetPath + "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
        return texture = 0;
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    stbi_image_free(pixels);
    return texture;
}

} // namespace engine
