#pragma once

namespace hr {

// The GLSL of one of the renderer's programs: GLSL 3.30 core on the desktop, GLSL ES 3.00 in
// the browser (the same source behind a version line of its own).
struct ShaderSource {
    const char* vertex;    // the vertex shader
    const char* fragment;  // the fragment shader
};

// Lit, textured meshes and sprites: attributes position 0, normal 1, uv 2; uniforms uMvp,
// uNormalMatrix, uUvTransform, uTexture, uColor, uUnlit, uLightDirection, uLightColor,
// uAmbient.
ShaderSource SceneShader();
// The UI draw list: attributes position 0, uv 1, colour 2; uniforms uCanvasToNdc, uTexture.
ShaderSource UiShader();

}  // namespace hr
