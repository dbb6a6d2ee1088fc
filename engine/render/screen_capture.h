#pragma once

#include <string>

#include "engine/render/texture.h"

namespace hr {

// The back buffer as a texture (rows bottom-first, like every Texture2D). Call it after the
// frame is drawn (an end-of-frame routine, or after World::Step); null when headless.
TexturePtr CaptureScreen();

// Writes `texture` as an upright PNG; false (and a logged error) when it cannot.
bool SavePng(const std::string& path, const Texture2D& texture);

}  // namespace hr
