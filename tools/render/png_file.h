// Receipt pictures as PNG files: black dots on white paper, one bit per dot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace zolt::render {

// The picture as a PNG file's bytes; false (with the reason) when it cannot be encoded.
bool encode_png(const canvas &picture, std::vector<uint8_t> &out, std::string *error = nullptr);
// Writes the picture to a regular file; false (with the reason in `error`, and no file left) when
// it cannot be written whole.
bool write_png(const std::string &path, const canvas &picture, std::string *error = nullptr);
// Reads any PNG; a pixel darker than half grey becomes a dot. False when it cannot be read.
bool read_png(const std::string &path, canvas &picture, std::string *error = nullptr);

}  // namespace zolt::render
