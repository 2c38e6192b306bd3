// Textures by asset path: PNG files under the content root, uploaded once and kept for the backend's life.
// Needs the backend's OpenGL context current. Main thread only.
#pragma once

#include <string>
#include <unordered_map>

namespace engine {

class GlTextureCache {
public:
    explicit GlTextureCache(std::string assetsDir);
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The texture of a picture under the content root ("" gives 0). A picture that cannot be read is logged once
    // and gives 0 from then on.
    unsigned int Get(const std::string& assetPath);

private:
    std::string _assetsDir;
    std::unordered_map<std::string, unsigned int> _textures;  // 0 for a picture that failed
};

} // namespace engine
