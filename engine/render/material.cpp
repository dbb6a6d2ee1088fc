/*
 * Keeps named colours in a small list searched from the front, with one reserved name redirected
 * to the main colour.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace hr {
namespace {
constexpr std::string_view MAIN_COLOR = "_Color";
}

std::shared_ptr<Material> Material::Make(glm::vec4 color, TexturePtr texture) {
    return std::make_shared<Material>(color, std::move(texture));
}

void Material::SetColor(std::string_view name, glm::vec4 color) {
    if (name == MAIN_COLOR) {
        color_ = color;
        return;
    }
    // Overwriting a match keeps each name in the list once.
    for (auto& [key, value] : namedColors_) {
        if (key == name) {
            value = color;
            return;
        }
    }
    // The name is copied because the view may not outlive the call.
    namedColors_.emplace_back(std::string(name), color);
}

glm::vec4 Material::GetColor(std::string_view name) const {
    if (name == MAIN_COLOR) {
        return color_;
    }
    for (const auto& [key, value] : namedColors_) {
        if (key == name) {
            return value;
        }
    }
    // An unknown name reads as zeros, just like a stored zero colour; HasColor tells the two
    // apart.
    return glm::vec4(0.0f);
}

bool Material::HasColor(std::string_view name) const {
    return name == MAIN_COLOR ||
           std::any_of(namedColors_.begin(), namedColors_.end(),
                       [&](const auto& entry) { return entry.first == name; });
}

}  // namespace hr
