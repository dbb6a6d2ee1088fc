/*
 * Draws a world with OpenGL: DrawFrame clears the screen, collects the visible meshes and sprites,
 * sorts them into an opaque and a blended list, draws both and lays the UI on top. Textures and
 * meshes are uploaded on first use and again when their revision differs from the one on the GPU;
 * the handles live in those objects, tagged with this renderer's context id. Handles queued for
 * release are deleted at the start of a frame and on destruction. Construction, drawing, read-back
 * and destruction all make GL calls, so the same context must be current for each.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_release.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shaders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_draw_list.h"

namespace hr {
namespace {

// Does not own the renderer. The constructor sets it as its last step, so a renderer whose shaders
// failed to build never becomes the active one, and a newer renderer takes the place of an older.
Renderer* activeRenderer = nullptr;

// Returns a compiled shader that the caller must delete, or throws with the driver's log, cut to
// fit the 1024-byte buffer.
GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader did not compile: ") + log);
    }
    return shader;
}

GLuint Link(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs);
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL keeps it until the program that uses it goes,
    // so nothing else has to remember v and f.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader did not link: ") + log);
    }
    return program;
}

// A point p is on the inner side when dot(normal, p) + d >= 0. The normal is not of unit length,
// so the sum is a scaled distance, good for its sign only.
struct Plane {
    glm::vec3 normal;
    float d;
};

// Frustum planes of a view-projection matrix (clip space -w..w on every axis).
std::array<Plane, 6> FrustumPlanes(const glm::mat4& vp) {
    // glm indexes by column first, so each vector here gathers one row of the matrix; r0 dotted
    // with (p, 1) gives clip x and r3 gives clip w.
    const glm::vec4 r0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
    const glm::vec4 r1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
    const glm::vec4 r2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
    const glm::vec4 r3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    // Each pair is the two sides of -w <= axis <= w: x >= -w becomes dot(r3 + r0, p) >= 0, and x
    // <= w becomes dot(r3 - r0, p) >= 0. With an identity matrix the first plane is (1, 0, 0) with
    // d = 1, that is x >= -1.
    const glm::vec4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> planes{};
    for (int i = 0; i < 6; ++i) {
        planes[i] = {glm::vec3(rows[i]), rows[i].w};
    }
    return planes;
}

// True only when the whole box lies behind one plane. A box near a corner of the frustum can be
// out of view and still be kept, which costs a draw but never drops a visible object.
bool Outside(const std::array<Plane, 6>& planes, const Bounds& b) {
    const glm::vec3 e = b.size * 0.5f;
    for (const Plane& p : planes) {
        const float distance = glm::dot(p.normal, b.center) + p.d;
        const float radius = glm::dot(glm::abs(p.normal), e);
        // The radius is the box's half extent along the normal, scaled like the distance, so the
        // lengths need no normalising. For the plane x >= -1 and a unit box, centre x = -2 gives
        // -1 + 0.5 < 0 and is culled; centre x = -1.4 gives -0.4 + 0.5 and stays.
        if (distance + radius < 0.0f) {
            return true;
        }
    }
    return false;
}

// One draw call's worth of data, copied out of the components so that both lists can be sorted.
// The mesh and texture pointers own nothing and are meant for the frame that collected them; a
// null texture is drawn with the white one.
struct DrawItem {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 uvTransform;  // scale xy, offset zw
    Mesh* mesh;
    const Texture2D* texture;
    float depth;
    int sortingOrder;
    bool unlit;
    bool doubleSided;
};

// Runs the deletions that destructors such as Mesh's only queue, since those may run when this
// context is not current. Handles are meaningful only in the context that made them, hence the id.
void ReleasePending(std::uint32_t context) {
    for (const GpuRelease& r : TakeGpuReleases(context)) {
        switch (r.kind) {
            case GpuObjectKind::Texture:
                glDeleteTextures(1, &r.handle);
                break;
            case GpuObjectKind::Buffer:
                glDeleteBuffers(1, &r.handle);
                break;
            case GpuObjectKind::VertexArray:
                glDeleteVertexArrays(1, &r.handle);
                break;
        }
    }
}

}  // namespace

struct Renderer::Gpu {
    GLuint sceneProgram = 0;
    // GL ignores writes to location -1, so a uniform the shader compiler has dropped needs no
    // special case.
    GLint uMvp = -1, uNormalMatrix = -1, uUvTransform = -1, uColor = -1, uUnlit = -1;
    GLint uLightDirection = -1, uLightColor = -1, uAmbient = -1, uSceneTexture = -1;
    GLuint uiProgram = 0;
    GLint uCanvasToNdc = -1, uUiTexture = -1;
    GLuint uiVertexArray = 0, uiVertexBuffer = 0, uiIndexBuffer = 0;
    std::unique_ptr<Texture2D> white;
    MeshPtr quad;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> blended;

    // Cached GL state, so consecutive draws with the same settings skip the calls.
    GLuint boundTexture = 0;
    GLuint boundVertexArray = 0;
    // In this and the fields below, -1 means unknown: it equals neither 0 nor 1, so the next draw
    // is sure to issue the GL call.
    int cull = -1;     // 1 on, 0 off
    int frontCw = -1;  // 1 when mirrored geometry flips the winding
    int blend = -1;
    int depthWrite = -1;
    int unlit = -1;
};

Renderer::Renderer() : gpu_(std::make_unique<Gpu>()), contextId_(NextGpuContextId()) {
#ifndef __EMSCRIPTEN__
    // epoxy reports the version as major * 10 + minor, so 33 stands for 3.3.
    if (epoxy_gl_version() < 33) {
        throw std::runtime_error("OpenGL 3.3 is not available");
    }
#endif
    Gpu& g = *gpu_;
    g.sceneProgram = Link(SceneShader().vertex, SceneShader().fragment);
    g.uMvp = glGetUniformLocation(g.sceneProgram, "uMvp");
    g.uNormalMatrix = glGetUniformLocation(g.sceneProgram, "uNormalMatrix");
    g.uUvTransform = glGetUniformLocation(g.sceneProgram, "uUvTransform");
    g.uColor = glGetUniformLocation(g.sceneProgram, "uColor");
    g.uUnlit = glGetUniformLocation(g.sceneProgram, "uUnlit");
    g.uLightDirection = glGetUniformLocation(g.sceneProgram, "uLightDirection");
    g.uLightColor = glGetUniformLocation(g.sceneProgram, "uLightColor");
    g.uAmbient = glGetUniformLocation(g.sceneProgram, "uAmbient");
    g.uSceneTexture = glGetUniformLocation(g.sceneProgram, "uTexture");
    g.uiProgram = Link(UiShader().vertex, UiShader().fragment);
    g.uCanvasToNdc = glGetUniformLocation(g.uiProgram, "uCanvasToNdc");
    g.uUiTexture = glGetUniformLocation(g.uiProgram, "uTexture");

    glGenVertexArrays(1, &g.uiVertexArray);
    glGenBuffers(1, &g.uiVertexBuffer);
    glGenBuffers(1, &g.uiIndexBuffer);
    glBindVertexArray(g.uiVertexArray);
    // glVertexAttribPointer records the buffer bound at that moment, and the index buffer binding
    // is part of the vertex array. Both buffers must therefore be bound after the array and before
    // the attributes are set.
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIndexBuffer);
    constexpr GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    g.white = std::make_unique<Texture2D>(1, 1, glm::u8vec4(255));
    g.quad = Mesh::Quad();
    // By default GL expects rows padded to 4 bytes. A one-byte picture 5 pixels wide has rows of 5
    // bytes, which GL would step through as 8, slanting the picture and reading past its end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    activeRenderer = this;
}

Renderer::~Renderer() {
    Gpu& g = *gpu_;
    ReleasePending(contextId_);
    glDeleteProgram(g.sceneProgram);
    glDeleteProgram(g.uiProgram);
    glDeleteVertexArrays(1, &g.uiVertexArray);
    glDeleteBuffers(1, &g.uiVertexBuffer);
    glDeleteBuffers(1, &g.uiIndexBuffer);
    // Destroying the quad queues its handles under this context's id, so it has to happen before
    // that id is retired; left to the member destructors it would come after.
    g.quad.reset();
    g.white.reset();
    // Whatever still holds a handle of this context frees nothing later: the context goes.
    RetireGpuContext(contextId_);
    // A renderer created later may have taken over, and its pointer must survive this one's end.
    if (activeRenderer == this) {
        activeRenderer = nullptr;
    }
}

Renderer* Renderer::Active() {
    return activeRenderer;
}

namespace {

// Returns a handle valid in `context`, uploading only when the revision has moved. The GPU fields
// are written through a const reference, as they are a cache beside the picture.
GLuint Upload(const Texture2D& t, std::uint32_t context) {
    if (t.gpuContext != context || t.gpuHandle == 0) {
        GLuint handle = 0;
        glGenTextures(1, &handle);
        t.gpuHandle = handle;
        t.gpuContext = context;
        // Zero marks a texture without storage: the first upload then allocates with glTexImage2D,
        // and later ones overwrite that storage in place with glTexSubImage2D.
        t.gpuRevision = 0;
    }
    if (t.gpuRevision == t.Revision()) {
        return t.gpuHandle;
    }
    // This binds behind the caller's back, but the caller's cache stays right: the handle returned
    // is the one bound here, so the caller either has it recorded already or binds it again.
    glBindTexture(GL_TEXTURE_2D, t.gpuHandle);
    const bool alpha = t.Format() == TextureFormat::Alpha8;
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzle: one-byte pictures go up as white with that alpha.
    std::vector<std::uint8_t> expanded;
    if (alpha) {
        const std::vector<std::uint8_t>& src = t.Pixels();
        // Everything starts at 255 and only each fourth byte is replaced, so a source byte of 128
        // becomes 255, 255, 255, 128.
        expanded.assign(src.size() * 4, 255);
        for (std::size_t i = 0; i < src.size(); ++i) {
            expanded[i * 4 + 3] = src[i];
        }
    }
    const std::uint8_t* pixels = alpha ? expanded.data() : t.Pixels().data();
    const GLenum format = GL_RGBA;
    const GLint internal = GL_RGBA8;
#else
    const std::uint8_t* pixels = t.Pixels().data();
    const GLenum format = alpha ? GL_RED : GL_RGBA;
    const GLint internal = alpha ? GL_R8 : GL_RGBA8;
#endif
    if (t.gpuRevision == 0) {
        glTexImage2D(GL_TEXTURE_2D, 0, internal, t.Width(), t.Height(), 0, format, GL_UNSIGNED_BYTE,
                     pixels);
#ifndef __EMSCRIPTEN__
        if (alpha) {
            // One channel on the GPU too, sampled as white with that alpha.
            const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            // The swizzle belongs to the texture object, so setting it at allocation also covers
            // later uploads.
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
#endif
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.Width(), t.Height(), format, GL_UNSIGNED_BYTE,
                        pixels);
    }
    // Filter and wrap are read only during an upload, so a change to them reaches the GPU when the
    // revision next moves.
    const GLint filter = t.Filter() == FilterMode::Nearest ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = t.Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // GL's default minifying filter expects mipmaps. None are uploaded, so without this line the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // `pixels` can point into the texture's own memory, so ReleasePixels has to stay behind the
    // glTex calls.
    t.gpuRevision = t.Revision();
    // Pictures that can be painted again need not stay in memory beside their GPU copy.
    t.ReleasePixels();
    return t.gpuHandle;
}

// The interleaved layout of the vertex buffer. The attribute pointers take their offsets from this
// struct, while locations 0, 1 and 2 have to agree with the scene shader.
struct PackedVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Leaves the mesh's vertex array bound on every path, including the early return; drawList depends
// on that and binds none itself.
void Upload(Mesh& m, std::uint32_t context) {
    if (m.gpuContext != context || m.gpuVertexArray == 0) {
        glGenVertexArrays(1, &m.gpuVertexArray);
        glGenBuffers(1, &m.gpuVertexBuffer);
        glGenBuffers(1, &m.gpuIndexBuffer);
        m.gpuContext = context;
        // A mesh's revision starts at 1, so 0 can't match and the new buffers are filled below.
        m.gpuRevision = 0;
        glBindVertexArray(m.gpuVertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, m.gpuVertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpuIndexBuffer);
        constexpr GLsizei stride = sizeof(PackedVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    } else {
        glBindVertexArray(m.gpuVertexArray);
    }
    if (m.gpuRevision == m.Revision()) {
        return;
    }
    std::vector<PackedVertex> packed(m.Positions().size());
    for (std::size_t i = 0; i < packed.size(); ++i) {
        // One index serves all three lists because SetData pads missing normals and uvs and
        // AddFace appends one of each.
        packed[i] = {m.Positions()[i], m.Normals()[i], m.Uvs()[i]};
    }
    // The vertex buffer binding is not part of the vertex array, so it must be made again here.
    // The index buffer binding came with the array.
    glBindBuffer(GL_ARRAY_BUFFER, m.gpuVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
                 packed.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.Indices().size() * sizeof(std::uint32_t)),
                 m.Indices().data(), GL_STATIC_DRAW);
    m.gpuRevision = m.Revision();
}

void SetFlag(int& cached, bool on, GLenum cap) {
    if (cached != static_cast<int>(on)) {
        cached = on ? 1 : 0;
        on ? glEnable(cap) : glDisable(cap);
    }
}

}  // namespace

// Without an active camera the scene is skipped and the screen cleared to black, yet the UI is
// still drawn and the frame still counts.
void Renderer::DrawFrame(World& world, const UiDrawList* ui) {
    Gpu& g = *gpu_;
    stats_ = RenderStats{};
    ReleasePending(contextId_);
    // A window of size 0 counts as one pixel, which keeps the UI's division by width and height
    // finite.
    const int width = std::max(world.ScreenWidth(), 1);
    const int height = std::max(world.ScreenHeight(), 1);
    glViewport(0, 0, width, height);
    lastWidth_ = width;
    lastHeight_ = height;
    g.boundTexture = 0;
    g.boundVertexArray = 0;
    // The UI pass and uploads change GL state without telling these caches, so each frame begins
    // by distrusting them.
    g.cull = g.frontCw = g.blend = g.depthWrite = g.unlit = -1;

    Camera* camera = Camera::Main(world);
    if (camera != nullptr && !camera->IsActiveAndEnabled()) {
        camera = nullptr;
    }
    const glm::vec4 clear = camera != nullptr ? camera->ClearColor() : glm::vec4(0, 0, 0, 1);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    // glClear obeys both the depth mask and the scissor box: with depth writes off the old depth
    // would stay, and with a scissor only part of the screen would be cleared.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera != nullptr) {
        const glm::mat4 view = camera->ViewMatrix();
        const glm::mat4 viewProjection = camera->ProjectionMatrix() * view;
        const auto planes = FrustumPlanes(viewProjection);
        const glm::vec3 eye = camera->transform().Position();
        const glm::vec3 forward = camera->transform().Rotation() * glm::vec3(0, 0, 1);
        g.opaque.clear();
        g.blended.clear();

        for (MeshRenderer* r : MeshRenderer::All()) {
            // The registry is shared by all worlds, so those of other worlds have to be passed
            // over here.
            if (&r->gameObject().world() != &world || !r->Visible() || !r->IsActiveAndEnabled()) {
                continue;
            }
            const MeshFilter* filter = r->Filter();
            if (filter == nullptr || !filter->GetMesh() || filter->GetMesh()->Indices().empty()) {
                continue;
            }
            const glm::mat4& model = r->transform().LocalToWorldMatrix();
            const Bounds bounds = TransformBounds(filter->GetMesh()->LocalBounds(), model);
            if (Outside(planes, bounds)) {
                ++stats_.culled;
                continue;
            }
            static const Material DEFAULT_MATERIAL;
            const Material& m = r->SharedMaterial() ? *r->SharedMaterial() : DEFAULT_MATERIAL;
            // Depth is measured along the camera's forward axis to the centre of the bounds, not
            // as straight-line distance. Meshes take sorting order 0, so among blended items a
            // sprite with a negative order is drawn before them and one with a positive order
            // after.
            DrawItem item{model,
                          m.Color(),
                          glm::vec4(m.TextureScale(), m.TextureOffset()),
                          filter->GetMesh().get(),
                          m.MainTexture().get(),
                          glm::dot(bounds.center - eye, forward),
                          0,
                          m.Unlit(),
                          m.DoubleSided()};
            (m.Transparent() ? g.blended : g.opaque).push_back(item);
        }
        for (SpriteRenderer* s : SpriteRenderer::All()) {
            if (&s->gameObject().world() != &world || !s->Visible() || !s->IsActiveAndEnabled() ||
                !s->GetSprite()) {
                continue;
            }
            const Bounds local = s->LocalBounds();
            const glm::mat4& toWorld = s->transform().LocalToWorldMatrix();
            const Bounds bounds = TransformBounds(local, toWorld);
            if (Outside(planes, bounds)) {
                ++stats_.culled;
                continue;
            }
            glm::mat4 model = toWorld;
            // Fits the unit quad, whose corners lie at -0.5 and 0.5, to the sprite's local bounds
            // before the object's transform. With size 2 and centre 1 on an axis, -0.5 goes to 0
            // and 0.5 to 2.
            model = model * glm::mat4(glm::vec4(local.size.x, 0, 0, 0),
                                      glm::vec4(0, local.size.y, 0, 0), glm::vec4(0, 0, 1, 0),
                                      glm::vec4(local.center, 1));
            const glm::vec4 uv = s->DrawUv();
            // DrawUv gives two opposite corners, turned here into scale and offset: (0.25, 0, 0.5,
            // 1) becomes scale (0.25, 1) and offset (0.25, 0), so the quad's u of 0..1 covers
            // 0.25..0.5.
            g.blended.push_back(
                DrawItem{model, s->Color(), glm::vec4(uv.z - uv.x, uv.w - uv.y, uv.x, uv.y),
                         g.quad.get(), s->GetSprite()->texture.get(),
                         glm::dot(bounds.center - eye, forward), s->SortingOrder(), true, true});
            ++stats_.spritesDrawn;
        }
        // Opaque front to back lets depth testing skip hidden pixels; blended back to front.
        std::stable_sort(g.opaque.begin(), g.opaque.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
        std::stable_sort(g.blended.begin(), g.blended.end(),
                         [](const DrawItem& a, const DrawItem& b) {
                             // Sorting order outranks depth. Items (order 0, depth 4), (1, 20) and
                             // (0, 9) are drawn as (0, 9), (0, 4), (1, 20). The sort is stable, so
                             // full ties keep the order they were collected in, meshes before
                             // sprites.
                             if (a.sortingOrder != b.sortingOrder) {
                                 return a.sortingOrder < b.sortingOrder;
                             }
                             return a.depth > b.depth;
                         });

        glUseProgram(g.sceneProgram);
        glUniform1i(g.uSceneTexture, 0);
        glActiveTexture(GL_TEXTURE0);
        const DirectionalLight* light = DirectionalLight::Main(world);
        const glm::vec3 lightDirection = light != nullptr ? light->Direction() : glm::vec3(0, 0, 1);
        const glm::vec3 lightColor =
            light != nullptr ? light->Color() * light->Intensity() : glm::vec3(0.0f);
        const glm::vec3 ambient = light != nullptr ? light->AmbientColor() : glm::vec3(1.0f);
        glUniform3fv(g.uLightDirection, 1, glm::value_ptr(lightDirection));
        glUniform3fv(g.uLightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(g.uAmbient, 1, glm::value_ptr(ambient));
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
        // 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

        auto drawList = [&](const std::vector<DrawItem>& items, bool blended) {
            SetFlag(g.blend, blended, GL_BLEND);
            if (g.depthWrite != static_cast<int>(!blended)) {
                g.depthWrite = blended ? 0 : 1;
                // Blended items are still tested against the opaque depth but leave none of their
                // own, so they can't hide one another.
                glDepthMask(blended ? GL_FALSE : GL_TRUE);
            }
            for (const DrawItem& item : items) {
                const GLuint texture = Upload(item.texture ? *item.texture : *g.white, contextId_);
                if (texture != g.boundTexture) {
                    glBindTexture(GL_TEXTURE_2D, texture);
                    g.boundTexture = texture;
                }
                Upload(*item.mesh, contextId_);
                g.boundVertexArray = item.mesh->gpuVertexArray;
                const glm::mat3 linear(item.model);
                // A negative determinant, as from scale (-1, 1, 1), turns counter-clockwise
                // triangles clockwise. Without swapping the front face, culling would remove the
                // outer sides and show the inner ones.
                const bool mirrored = glm::determinant(linear) < 0.0f;
                SetFlag(g.cull, !item.doubleSided, GL_CULL_FACE);
                if (g.frontCw != static_cast<int>(mirrored)) {
                    g.frontCw = mirrored ? 1 : 0;
                    glFrontFace(mirrored ? GL_CW : GL_CCW);
                }
                if (g.unlit != static_cast<int>(item.unlit)) {
                    g.unlit = item.unlit ? 1 : 0;
                    glUniform1f(g.uUnlit, item.unlit ? 1.0f : 0.0f);
                }
                const glm::mat4 mvp = viewProjection * item.model;
                // The inverse transpose keeps normals perpendicular under uneven scale. With scale
                // (2, 1, 1) the surface direction (1, -1, 0) becomes (2, -1, 0) and the normal (1,
                // 1, 0) becomes (0.5, 1, 0), whose dot product is still 0.
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
                glUniformMatrix4fv(g.uMvp, 1, GL_FALSE, glm::value_ptr(mvp));
                glUniformMatrix3fv(g.uNormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
                glUniform4fv(g.uUvTransform, 1, glm::value_ptr(item.uvTransform));
                glUniform4fv(g.uColor, 1, glm::value_ptr(item.color));
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.mesh->Indices().size()),
                               GL_UNSIGNED_INT, nullptr);
                ++stats_.drawCalls;
            }
        };
        // Opaque items go first, since the blended ones need the finished colours and depth behind
        // them.
        drawList(g.opaque, false);
        drawList(g.blended, true);
        stats_.meshesDrawn =
            static_cast<int>(g.opaque.size() + g.blended.size()) - stats_.spritesDrawn;
    }

    if (ui != nullptr && !ui->commands.empty() && !ui->vertices.empty()) {
        // These calls go past the cached flags, which does no harm because the next frame resets
        // them before use.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(g.uiProgram);
        glUniform1i(g.uUiTexture, 0);
        glActiveTexture(GL_TEXTURE0);
        const glm::vec3 c = ui->canvasToScreen;
        // Packs scale in xy and offset in zw, from canvas units straight to -1..1. At width 800
        // with scale 2 and offset 100, x gets 0.005 and -0.75; canvas x = 50 is pixel 200, and
        // 0.005 * 50 - 0.75 = -0.5, the same as 2 * 200 / 800 - 1.
        const glm::vec4 toNdc(2.0f * c.x / static_cast<float>(width),
                              2.0f * c.x / static_cast<float>(height),
                              2.0f * c.y / static_cast<float>(width) - 1.0f,
                              2.0f * c.z / static_cast<float>(height) - 1.0f);
        glUniform4fv(g.uCanvasToNdc, 1, glm::value_ptr(toNdc));
        // Must come before the index upload: otherwise the vertex array of the last mesh drawn
        // would still be bound, and the UI's indices would overwrite that mesh's index buffer.
        glBindVertexArray(g.uiVertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, g.uiVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(ui->vertices.size() * sizeof(UiVertex)),
                     ui->vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(ui->indices.size() * sizeof(std::uint32_t)),
                     ui->indices.data(), GL_STREAM_DRAW);
        GLuint bound = 0;
        for (const UiDrawCommand& cmd : ui->commands) {
            // Skips empty commands and those that reach past the index list; firstIndex 6 with
            // indexCount 6 needs at least 12 indices.
            if (cmd.indexCount == 0 ||
                static_cast<std::size_t>(cmd.firstIndex) + cmd.indexCount > ui->indices.size()) {
                continue;
            }
            const GLuint texture = Upload(cmd.texture ? *cmd.texture : *g.white, contextId_);
            if (texture != bound) {
                glBindTexture(GL_TEXTURE_2D, texture);
                bound = texture;
            }
            // With an index buffer bound, the pointer argument is a byte offset: firstIndex 6
            // means 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(cmd.firstIndex * sizeof(std::uint32_t)));
            ++stats_.drawCalls;
            ++stats_.uiCommands;
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++frames_;
}

// If either dimension is not positive, both are replaced by those of the last frame drawn; if
// these are no better, the result is null.
TexturePtr Renderer::ReadBackBuffer(int width, int height) const {
    if (width <= 0 || height <= 0) {
        width = lastWidth_;
        height = lastHeight_;
    }
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(width, height);
    // Call this after drawing and before the window swaps its buffers, because the back buffer's
    // contents are undefined after a swap. Rows arrive bottom first.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texture->MutablePixels().data());
    // The screen has no transparency; keep the copy opaque whatever the clear alpha was.
    auto& px = texture->MutablePixels();
    for (std::size_t i = 3; i < px.size(); i += 4) {
        px[i] = 255;
    }
    texture->Apply();
    return texture;
}

}  // namespace hr
