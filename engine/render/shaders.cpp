/*
 * Builds the GLSL text of the scene and UI programs by putting a version line chosen at build time
 * in front of shared shader bodies. Both accessors join their strings on the first call and return
 * pointers into function-local statics, so callers need not copy or free them.
 */
#include "engine/render/shaders.h"

#include <string>

namespace hr {
namespace {

// One source for both builds: the desktop compiles it as GLSL 3.30 core, the browser as GLSL ES
// 3.00 (WebGL 2), which also wants a default float precision.
#ifdef __EMSCRIPTEN__
constexpr const char* PRELUDE = "#version 300 es\nprecision highp float;\n";
#else
// The newline at the end matters: without it the body's first declaration would become part of the
// #version directive.
constexpr const char* PRELUDE = "#version 330 core\n";
#endif

// uUvTransform is scale in xy, offset in zw: (0.5, 1, 0.5, 0) maps u 0..1 to 0.5..1.
constexpr const char* SCENE_VS = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
out vec3 vNormal;
out vec2 vUv;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
}
)";

// Back faces flip the normal so both sides light correctly. uLightDirection points away from the
// light and must be unit length, as only the normal is normalised here. Lighting leaves alpha
// alone.
constexpr const char* SCENE_FS = R"(in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uUnlit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * uColor;
    if (uUnlit < 0.5) {
        vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
        float lambert = max(dot(n, -uLightDirection), 0.0);
        c.rgb *= uAmbient + uLightColor * lambert;
    }
    fragColor = c;
}
)";

constexpr const char* UI_VS = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec4 uCanvasToNdc;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition * uCanvasToNdc.xy + uCanvasToNdc.zw, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

constexpr const char* UI_FS = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace

ShaderSource SceneShader() {
    static const std::string vertex = std::string(PRELUDE) + SCENE_VS;
    static const std::string fragment = std::string(PRELUDE) + SCENE_FS;
    return {vertex.c_str(), fragment.c_str()};
}

ShaderSource UiShader() {
    static const std::string vertex = std::string(PRELUDE) + UI_VS;
    static const std::string fragment = std::string(PRELUDE) + UI_FS;
    return {vertex.c_str(), fragment.c_str()};
}

}  // namespace hr
