// Receipt pictures as PNG files: black dots on white paper, one bit per dot.
#pragma once

#include <string>

#include "render/canvas.h"

namespace zolt::render {

// Writes the picture; false (with the reason in `error`) when the file cannot be written.
bool write_png(const std::string &path, const canvas &picture, std::string *error = nullptr);
// Reads any PNG; a pixel darker than half grey becomes a dot. False when it cannot be read.
bool read_png(const std::string &path, canvas &picture, std::string *error = nullptr);

}  // namespace zolt::render
