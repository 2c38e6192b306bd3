// Screenshots: the last frame drawn, written as a PNG file.
#pragma once

#include <string>
#include <vector>

namespace Zentrik {

// Writes RGBA pixels (rows top first) as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height);

} // namespace Zentrik
