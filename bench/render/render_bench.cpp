// Frame times of the renderer against a bare SDL2 + GL loop drawing the same scene.
//
//   hr_bench_render [--frames N] [--screenshot DIR]
//
// Both draw a 540 x 960 frame with vsync off: a tower of 14 floors (five textured faces, each
// its own renderer, as the game builds them), 40 more boxes and 3 full-width blended sprites.
// The two loops take turns in blocks so that load from other processes hits both alike.

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "bench/bench_table.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/shaders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/window.h"

namespace hr {
namespace {

// Builds one scene in an engine world, lets the bare loop copy its drawables into plain GL
// objects, and then times whole frames of each. BuildScene has to come before Bare::Load, which
// takes matrices, textures and draw order from the world once and never looks at it again. Each
// loop has its own window and GL context, so a frame starts by making its context current. After a
// warm-up main collects wall times in alternating blocks, compares median and 99th percentile with
// the goals, and can save a picture of each result.
constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;
constexpr int FLOORS = 14;
constexpr int EXTRA_BOXES = 40;
constexpr float FLOOR_HEIGHT = 0.6f;

TexturePtr FacadeTexture() {
    auto t = Texture2D::Make(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Windows cover pixels 13 to 51 of each 64 across and 31 to 99 of each 128 up, which
            // gives 4 x 2 windows in the texture.
            const bool window = (x % 64) > 12 && (x % 64) < 52 && (y % 128) > 30 && (y % 128) < 100;
            t->SetPixel(x, y,
                        window ? glm::u8vec4(90, 140, 200, 255) : glm::u8vec4(220, 200, 170, 255));
        }
    }
    return t;
}

// A vertical gradient from bottom (y = 0) to top (y = 255). With holes, every other square of a
// 32-pixel checkerboard keeps a fifth of its alpha: 170 becomes about 34, starting with the square
// at the origin.
TexturePtr LayerTexture(glm::u8vec4 bottom, glm::u8vec4 top, bool holes) {
    auto t = Texture2D::Make(256, 256);
    for (int y = 0; y < 256; ++y) {
        const glm::vec4 c = glm::mix(glm::vec4(bottom), glm::vec4(top), y / 255.0f);
        for (int x = 0; x < 256; ++x) {
            glm::vec4 p = c;
            if (holes && ((x / 32 + y / 32) % 2 == 0)) {
                p.a *= 0.2f;
            }
            t->SetPixel(x, y, glm::u8vec4(p));
        }
    }
    // Clamping keeps linear filtering from mixing the opposite edge into the border, where the
    // gradient's two ends would meet.
    t->SetWrap(WrapMode::Clamp);
    return t;
}

void BuildScene(World& world) {
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 6.5f, -13});
    cam.transform().SetEulerAngles({12, 0, 0});
    cam.AddComponent<Camera>().SetClearColor({0.55f, 0.75f, 0.95f, 1});

    GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<DirectionalLight>();

    // Back to front: sky, far clouds, near haze; each spans the view at its distance.
    const struct {
        float z;
        glm::u8vec4 bottom, top;
        bool holes;
        int order;
    } layers[] = {
        {30, {150, 190, 240, 255}, {60, 110, 200, 255}, false, 0},
        {12, {255, 255, 255, 170}, {255, 255, 255, 60}, true, 1},
        {-4, {255, 240, 220, 60}, {255, 240, 220, 10}, false, 2},
    };
    Camera& camera = *Camera::Main(world);
    for (const auto& layer : layers) {
        GameObject& go = world.CreateObject("Layer");
        // The distance is measured along z from the camera at -13, so the layers at 30, 12 and -4
        // lie 43, 25 and 9 away.
        const float distance = layer.z - cam.transform().Position().z;
        // The height of the view at that distance: twice the distance times the tangent of half
        // the field of view.
        const float height = 2.0f * distance * std::tan(glm::radians(camera.FieldOfView() * 0.5f));
        // The camera looks 12 degrees down, so the middle of its view drops by distance * tan(12).
        // For the sky that is about 9.1, giving y = -2.6. The same tilt then turns the layer to
        // face the camera.
        go.transform().SetPosition({0, 6.5f - distance * std::tan(glm::radians(12.0f)), layer.z});
        go.transform().SetEulerAngles({12, 0, 0});
        // Pixels per unit are chosen so that the 256-pixel texture comes out 5% wider than the
        // view. The aspect is read once here, so a later change of the window's shape would not
        // resize the layers.
        const float ppu = 256.0f / (height * camera.Aspect() * 1.05f);
        auto& s = go.AddComponent<SpriteRenderer>(
            Sprite::Whole(LayerTexture(layer.bottom, layer.top, layer.holes), ppu));
        // The texture is square, so the sprite is as tall as it is wide, 256 / ppu units. Scaling
        // y by this quotient brings it to the view's height.
        go.transform().SetLocalScale({1, height / (256.0f / ppu), 1});
        s.SetSortingOrder(layer.order);
    }

    // One material serves all 70 tower faces, while each face still has a renderer of its own and
    // so is a draw of its own in the bare loop.
    auto facade = Material::Make(glm::vec4(1), FacadeTexture());
    facade->SetTextureScale({2, 1});
    const BoxFace faces[] = {BoxFace::Front, BoxFace::Back, BoxFace::Left, BoxFace::Right,
                             BoxFace::Top};
    for (int i = 0; i < FLOORS; ++i) {
        GameObject& floor = world.CreateObject("Floor");
        // Floor i is centred at 0.6 * (i + 0.5): 0.3 for the first and 8.1 for the last. The x
        // offset cycles through 0, 0.05 and 0.1.
        floor.transform().SetPosition({0.05f * (i % 3), FLOOR_HEIGHT * (i + 0.5f), 0});
        floor.transform().SetLocalScale({3, FLOOR_HEIGHT, 3});
        for (BoxFace face : faces) {
            // The faces are children of the floor, so its position and scale reach them through
            // the parent's transform.
            GameObject& side = world.CreateObject("Face", &floor.transform());
            side.AddComponent<MeshFilter>(Mesh::Face(face));
            side.AddComponent<MeshRenderer>(facade);
        }
    }
    auto ground = Material::Make({0.45f, 0.6f, 0.35f, 1}, FacadeTexture());
    for (int i = 0; i < EXTRA_BOXES; ++i) {
        GameObject& box = world.CreateObject("Box");
        // Rows of neighbours behind and beside the tower, all inside the view, so both loops
        // draw every box.
        const int row = i / 8;
        const float z = -3.0f + 3.0f * static_cast<float>(row);
        // The row widens with its distance from the camera at z = -13, from 3.5 to each side at z
        // = -3 up to 7.7 at z = 9.
        const float halfWidth = 0.35f * (z + 13.0f);
        // Centres the box in one of eight equal slots. Box 10 is in row 1 with z = 0 and a half
        // width of 4.55, so x = -4.55 + 9.1 * 2.5 / 8, about -1.71.
        const float x = -halfWidth + 2.0f * halfWidth * (static_cast<float>(i % 8) + 0.5f) / 8.0f;
        box.transform().SetPosition({x, 0.5f, z});
        box.transform().SetEulerAngles({0, static_cast<float>(i) * 17.0f, 0});
        box.transform().SetLocalScale({1.2f, 1.0f + static_cast<float>(i % 4), 1.2f});
        box.AddComponent<MeshFilter>(Mesh::Box());
        box.AddComponent<MeshRenderer>(ground);
    }
}

// ---- the bare loop: plain SDL2 + GL with nothing of the engine in the frame

// The bare loop compiles the renderer's own scene shader, so both loops shade alike.
struct BareDraw {
    GLuint vao;
    GLsizei count;
    GLuint texture;
    // View and projection are multiplied in at load time, so a frame only uploads the result.
    glm::mat4 mvp;
    glm::mat3 normalMatrix;
    // Scale in x and y, offset in z and w.
    glm::vec4 uvTransform;
    glm::vec4 color;
    bool unlit;
    bool blended;
    float depth;  // along the view, for the draw order
};

// Owns a window and GL context separate from the engine's. Open must succeed before anything else
// is called, and Load runs once after it, since it appends to the draw list. Frame, Read and
// Present all work on whichever context is current, so MakeCurrent has to come first whenever the
// engine's window has been drawn in between.
class Bare {
public:
    bool Open(std::string& error) {
        // SDL applies these attributes when the window and context are created, so they must be
        // set beforehand.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WIDTH,
                                   HEIGHT, SDL_WINDOW_OPENGL);
        // The context is attempted only if the window exists. On failure the members keep what was
        // made, and the destructor releases it.
        if (window_ == nullptr || (context_ = SDL_GL_CreateContext(window_)) == nullptr) {
            error = SDL_GetError();
            return false;
        }
        // Without this the swap could wait for the display and hide the cost of drawing. It
        // applies to the current context, which the one just created is.
        SDL_GL_SetSwapInterval(0);
        program_ = glCreateProgram();
        const ShaderSource scene = SceneShader();
        for (auto [type, src] :
             {std::pair{GL_VERTEX_SHADER, scene.vertex}, {GL_FRAGMENT_SHADER, scene.fragment}}) {
            GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            glAttachShader(program_, s);
            // The shader is still attached, so GL only marks it here and frees it once the program
            // no longer holds it.
            glDeleteShader(s);
        }
        glLinkProgram(program_);
        // Compile results are not queried one by one: a shader that failed to compile makes the
        // link fail, and that is caught here.
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (ok == 0) {
            error = "bare shader did not link";
            return false;
        }
        return true;
    }

    // Copies the world's drawables once: meshes, textures and matrices as plain GL objects.
    void Load(World& world) {
        // The objects below are created in whichever context is current, which may be the engine's
        // when this is called.
        MakeCurrent();
        const Camera& cam = *Camera::Main(world);
        const glm::mat4 vp = cam.ProjectionMatrix() * cam.ViewMatrix();
        const glm::vec3 eye = cam.transform().Position();
        const glm::vec3 forward = cam.transform().Rotation() * glm::vec3(0, 0, 1);
        // Signed distance from the eye along the view direction, not the straight-line distance;
        // opaque draws are sorted by it.
        auto DepthOf = [&](glm::vec3 p) { return glm::dot(p - eye, forward); };
        // Returns the GL copy of a texture, uploading it the first time it is met. The source's
        // address is the key, so all faces that share the facade share one handle.
        auto textureOf = [&](const Texture2D* t) {
            for (auto& [src, handle] : textures_) {
                if (src == t) {
                    return handle;
                }
            }
            GLuint h = 0;
            glGenTextures(1, &h);
            glBindTexture(GL_TEXTURE_2D, h);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, t->Pixels().data());
            const GLint wrap = t->Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and with it
            // the texture would be incomplete and not sample properly.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            textures_.emplace_back(t, h);
            return h;
        };
        // Interleaves position, normal and uv into 8 floats per vertex and returns a vertex array
        // ready to draw. Normals and uvs are read with the position's index, so the mesh must have
        // as many of each.
        auto meshOf = [&](const Mesh& m) {
            std::vector<float> v;
            for (std::size_t i = 0; i < m.Positions().size(); ++i) {
                const glm::vec3 p = m.Positions()[i];
                const glm::vec3 n = m.Normals()[i];
                const glm::vec2 uv = m.Uvs()[i];
                v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
            }
            GLuint vao = 0;
            GLuint buffers[2] = {};
            glGenVertexArrays(1, &vao);
            glGenBuffers(2, buffers);
            // The vertex array must be bound before the index buffer, because it records that
            // binding. It also stays bound afterwards, so binding the next one first keeps the
            // previous one's index buffer intact.
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)),
                         v.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(m.Indices().size() * sizeof(std::uint32_t)),
                         m.Indices().data(), GL_STATIC_DRAW);
            for (GLuint a = 0; a < 3; ++a) {
                glEnableVertexAttribArray(a);
            }
            // 8 floats make a stride of 32 bytes, with the normal after 3 floats at 12 and the uv
            // after 6 at 24. Locations 0, 1 and 2 have to agree with the scene shader's inputs.
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
            return vao;
        };
        // Takes every registered mesh renderer, with its matrices as they are now; moving an
        // object later would not show in the bare loop.
        for (MeshRenderer* r : MeshRenderer::All()) {
            const Mesh& mesh = *r->Filter()->GetMesh();
            const Material& m = *r->SharedMaterial();
            const glm::mat4 model = r->transform().LocalToWorldMatrix();
            draws_.push_back({meshOf(mesh), static_cast<GLsizei>(mesh.Indices().size()),
                              textureOf(m.MainTexture().get()), vp * model,
                              glm::transpose(glm::inverse(glm::mat3(model))),
                              glm::vec4(m.TextureScale(), m.TextureOffset()), m.Color(), false,
                              false, DepthOf(r->WorldBounds().center)});
        }
        auto quad = Mesh::Quad();
        const GLuint quadVao = meshOf(*quad);
        for (SpriteRenderer* s : SpriteRenderer::All()) {
            const Bounds local = s->LocalBounds();
            // Read from the right: the quad is scaled to the sprite's size, moved to its local
            // centre, and only then placed by the object's transform.
            const glm::mat4 model =
                s->transform().LocalToWorldMatrix() * glm::translate(glm::mat4(1), local.center) *
                glm::scale(glm::mat4(1), glm::vec3(local.size.x, local.size.y, 1));
            const glm::vec4 uv = s->DrawUv();
            // The uv rectangle holds its minimum in x, y and its maximum in z, w. A rectangle of
            // (0.25, 0, 0.75, 1) becomes scale (0.5, 1) and offset (0.25, 0). The count of 6 is
            // the quad's two triangles, and the depth stays 0 because sprites are left out of the
            // sort.
            draws_.push_back({quadVao, 6, textureOf(s->GetSprite()->texture.get()), vp * model,
                              glm::mat3(1), glm::vec4(uv.z - uv.x, uv.w - uv.y, uv.x, uv.y),
                              s->Color(), true, true, 0.0f});
        }
        // The camera never moves, so the draw order is settled once: opaque front to back
        // (as the renderer does each frame), then the sprites in the back-to-front order they
        // were made in.
        std::stable_partition(draws_.begin(), draws_.end(),
                              [](const BareDraw& d) { return !d.blended; });
        // Marks where the sprites begin, so the depth sort leaves their order alone. Without
        // sprites this is the end, and the whole list is sorted.
        const auto firstBlended =
            std::find_if(draws_.begin(), draws_.end(), [](const BareDraw& d) { return d.blended; });
        std::stable_sort(draws_.begin(), firstBlended,
                         [](const BareDraw& a, const BareDraw& b) { return a.depth < b.depth; });
        const DirectionalLight& light = *DirectionalLight::Main(world);
        // glUniform calls write to the program in use, so it is selected first. The light and
        // texture-unit values stay in the program, and Frame need not send them again.
        glUseProgram(program_);
        glUniform3fv(glGetUniformLocation(program_, "uLightDirection"), 1,
                     glm::value_ptr(light.Direction()));
        glUniform3fv(glGetUniformLocation(program_, "uLightColor"), 1,
                     glm::value_ptr(light.Color() * light.Intensity()));
        glUniform3fv(glGetUniformLocation(program_, "uAmbient"), 1,
                     glm::value_ptr(light.AmbientColor()));
        glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
        // A name the linked program does not use gives -1, and GL ignores writes to that location.
        uMvp_ = glGetUniformLocation(program_, "uMvp");
        uNormal_ = glGetUniformLocation(program_, "uNormalMatrix");
        uUv_ = glGetUniformLocation(program_, "uUvTransform");
        uColor_ = glGetUniformLocation(program_, "uColor");
        uUnlit_ = glGetUniformLocation(program_, "uUnlit");
        clear_ = cam.ClearColor();
    }

    void MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

    void Frame() {
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(clear_.r, clear_.g, clear_.b, clear_.a);
        // The previous frame ended its sprites with depth writes off, and glClear respects that
        // mask, so the depth buffer would not be cleared without this.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        // Colour is blended by source alpha, while the alpha channel uses a factor of one so that
        // coverage accumulates instead of being multiplied by itself.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program_);
        glActiveTexture(GL_TEXTURE0);
        bool blending = false;
        for (const BareDraw& d : draws_) {
            // Switches state once, at the first sprite; this relies on Load having put all opaque
            // draws first. The depth test stays on, so the tower still hides sprites behind it,
            // but the sprites write no depth themselves.
            if (d.blended && !blending) {
                blending = true;
                glEnable(GL_BLEND);
                glDisable(GL_CULL_FACE);
                glDepthMask(GL_FALSE);
            }
            glBindTexture(GL_TEXTURE_2D, d.texture);
            glBindVertexArray(d.vao);
            glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(d.mvp));
            glUniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(d.normalMatrix));
            glUniform4fv(uUv_, 1, glm::value_ptr(d.uvTransform));
            glUniform4fv(uColor_, 1, glm::value_ptr(d.color));
            glUniform1f(uUnlit_, d.unlit ? 1.0f : 0.0f);
            glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT, nullptr);
        }
        // Drains and discards waiting events, the counterpart to the engine's PumpEvents, so that
        // work is counted in both frames.
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
        }
    }

    void Present() { SDL_GL_SwapWindow(window_); }

    // Must run after Frame and before Present, since the back buffer's contents are undefined
    // after a swap. Rows arrive bottom first.
    TexturePtr Read() {
        auto t = Texture2D::Make(WIDTH, HEIGHT);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, t->MutablePixels().data());
        return t;
    }

    ~Bare() {
        // The context goes before its window and takes the textures, buffers and program with it.
        if (context_ != nullptr) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
    }

    std::size_t DrawCount() const { return draws_.size(); }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint program_ = 0;
    GLint uMvp_ = -1, uNormal_ = -1, uUv_ = -1, uColor_ = -1, uUnlit_ = -1;
    glm::vec4 clear_{0.0f};
    std::vector<std::pair<const Texture2D*, GLuint>> textures_;
    std::vector<BareDraw> draws_;
};

// Takes the vector by value, so sorting leaves the caller's samples in order. The rank is rounded
// to the nearest sample: of 600, q = 0.99 gives 0.99 * 599 + 0.5 = 593.51, hence index 593. The
// vector must not be empty, because size() - 1 would wrap around.
double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const std::size_t i =
        std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5));
    return v[i];
}

// Seconds on a clock that never goes backwards; only the difference between two calls means
// anything.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace
}  // namespace hr

int main(int argc, char** argv) {
    using namespace hr;
    int frames = 600;
    std::string shotDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            // At least 10 frames, so the percentiles always have samples; text that is not a
            // number counts as 0 and ends up at 10 as well.
            frames = std::max(std::atoi(argv[++i]), 10);
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            shotDir = argv[++i];
        }
    }

    World world;
    WindowOptions options;
    options.vsync = false;
    options.useWindowInput = false;
    std::string error;
    auto window = Window::Open(options, error);
    if (!window) {
        std::fprintf(stderr, "render bench: %s\n", error.c_str());
        return 1;
    }
    window->Attach(world);
    BuildScene(world);
    Bare bare;
    if (!bare.Open(error)) {
        std::fprintf(stderr, "render bench: bare window: %s\n", error.c_str());
        return 1;
    }
    bare.Load(world);

    // Switching context is inside the timed part of both loops, so it weighs on both.
    auto ourFrame = [&] {
        window->MakeCurrent();
        window->PumpEvents();
        world.Step(1.0f / 60.0f);
        window->Present();
        // A frame counts until the GPU is done with it, on drivers whose swap returns early.
        glFinish();
    };
    auto bareFrame = [&] {
        bare.MakeCurrent();
        bare.Frame();
        bare.Present();
        glFinish();
    };
    // Untimed warm-up, which keeps first-use work in the driver and the engine out of the samples.
    for (int i = 0; i < 60; ++i) {
        ourFrame();
        bareFrame();
    }
    // Counts from the last warm-up frame, printed beside the bare loop's draw count to show
    // whether both draw the same amount.
    const RenderStats stats = window->GetRenderer().LastStats();

    std::vector<double> ours;
    std::vector<double> plain;
    const int block = 50;
    for (int done = 0; done < frames; done += block) {
        // The last block may be shorter: 120 frames run as 50, 50 and 20 in each loop.
        const int n = std::min(block, frames - done);
        for (int i = 0; i < n; ++i) {
            const double t0 = Now();
            ourFrame();
            ours.push_back(Now() - t0);
        }
        for (int i = 0; i < n; ++i) {
            const double t0 = Now();
            bareFrame();
            plain.push_back(Now() - t0);
        }
    }

    const double oursMedian = Percentile(ours, 0.5) * 1000.0;
    const double oursP99 = Percentile(ours, 0.99) * 1000.0;
    const double bareMedian = Percentile(plain, 0.5) * 1000.0;
    const double bareP99 = Percentile(plain, 0.99) * 1000.0;
    std::printf("scene: %d floors x 5 faces, %d boxes, 3 sprites at %dx%d, vsync off, %d frames\n",
                FLOORS, EXTRA_BOXES, WIDTH, HEIGHT, frames);
    std::printf("renderer: %d draw calls (%d meshes, %d sprites, %d culled); bare: %zu draws\n",
                stats.drawCalls, stats.meshesDrawn, stats.spritesDrawn, stats.culled,
                bare.DrawCount());
    std::printf("%-10s median %7.3f ms   p99 %7.3f ms\n", "ours", oursMedian, oursP99);
    std::printf("%-10s median %7.3f ms   p99 %7.3f ms\n", "bare", bareMedian, bareP99);
    const double ratio = oursMedian / bareMedian;
    std::printf(
        "ratio ours/bare: median %.3f   p99 %.3f   (goal: median ratio <= 1.25, p99 <= 8 ms)\n",
        ratio, oursP99 / bareP99);
    // Both limits must hold. The verdict is only printed; the exit code stays 0 either way.
    std::printf("goal %s\n", ratio <= 1.25 && oursP99 <= 8.0 ? "met" : "NOT met");
    bench::PrintRatioFigure("rendered frame, median (wall)", oursMedian, "ms",
                            "bare SDL2+GL, same scene", bareMedian, 1.25);
    bench::PrintLimitFigure("rendered frame, p99 (wall)", oursP99, "ms", "bare SDL2+GL, same scene",
                            bareP99, 8.0);

    // Draws one more frame in each loop, after the figures are taken, so reading pixels back does
    // not touch the timings.
    if (!shotDir.empty()) {
        window->MakeCurrent();
        window->PumpEvents();
        world.Step(1.0f / 60.0f);
        TexturePtr shot = window->GetRenderer().ReadBackBuffer(0, 0);
        window->Present();
        bare.MakeCurrent();
        bare.Frame();
        TexturePtr bareShot = bare.Read();
        bare.Present();
        // Stops at the first failure: without a first picture, or if saving it fails, the second
        // is not written.
        const bool ok = shot && SavePng(shotDir + "/render_bench_ours.png", *shot) &&
                        SavePng(shotDir + "/render_bench_bare.png", *bareShot);
        std::printf("screenshots %s in %s\n", ok ? "saved" : "NOT saved", shotDir.c_str());
    }
    // Locals are destroyed in reverse order, so bare goes before the engine's window, and its
    // context is then the current one.
    bare.MakeCurrent();
    return 0;
}
