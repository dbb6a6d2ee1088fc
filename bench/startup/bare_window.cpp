// The baseline of the start-up and memory figures: a bare SDL2 + OpenGL 3.3 program with
// nothing of the game in it. It opens the same window the game opens and draws `frames`
// frames with vsync off, either only clearing them ("clear") or drawing one textured quad
// twice, opaque with depth and then blended ("quad": the least a program that shows a picture
// asks of the driver, whose shader compiler then takes its share of memory).
//
//   hr_bare_window clear|quad FRAMES
//
// Prints "first_frame_ns N" (CLOCK_MONOTONIC right after the first frame was shown) and
// "first_frame_cpu_ns N" (the main thread's CPU time by then).
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Runs straight through: main reads the mode, makes a window and GL context, uploads one quad if
// asked, then repeats clear, draw and swap. The first pass ends by printing both clock readings,
// and later passes only keep the process running. Every GL call relies on the context made before
// it, and the loop uses the program, vertex array and uniform locations stored during setup. Times
// are whole nanoseconds, so 2 s and 5 ns become 2000000005.
long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Locations 0 and 1 must match the attribute indices main enables and describes.
constexpr const char* VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uMvp;
out vec2 vUv;
void main() { gl_Position = uMvp * vec4(aPosition, 1.0); vUv = aUv; }
)";
// uTexture is never set, so it keeps its initial value 0, the unit main binds the texture on.
constexpr const char* FS = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * uColor; }
)";

// The null length array tells GL that the source ends at its terminating zero. The caller gets the
// shader's name to attach.
GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: hr_bare_window clear|quad FRAMES\n");
        return 2;
    }
    // Any word other than "quad" selects clearing only.
    const bool quad = std::strcmp(argv[1], "quad") == 0;
    // Text that is not a number gives 0: the loop is skipped, nothing is printed and the exit code
    // is still 0.
    const int frames = std::atoi(argv[2]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    // These attributes have to be set before the window is created, because its pixel format is
    // chosen then.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // A failed window leaves the context null too, so one check covers both failures.
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint program = 0;
    GLuint vertexArray = 0;
    GLint mvp = -1;
    GLint color = -1;
    if (quad) {
        program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, VS));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, FS));
        glLinkProgram(program);
        mvp = glGetUniformLocation(program, "uMvp");
        color = glGetUniformLocation(program, "uColor");
        std::vector<unsigned char> pixels(256 * 256 * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The cast keeps the low 8 bits: i = 37 gives 259, stored as 3. Alpha bytes vary as
            // well.
            pixels[i] = static_cast<unsigned char>(i * 7);
        }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        // The default minifying filter needs mipmaps; with only level 0 uploaded the texture would
        // be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Each corner is x, y, z, u, v.
        const float vertices[] = {-0.5f, -0.5f, 0, 0, 0, 0.5f,  -0.5f, 0, 1, 0,
                                  0.5f,  0.5f,  0, 1, 1, -0.5f, 0.5f,  0, 0, 1};
        const unsigned indices[] = {0, 1, 2, 0, 2, 3};
        GLuint buffers[2] = {};
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
        // The vertex array records this binding, so it must already be bound; binding it later
        // brings the indices back.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Five 4-byte floats make the stride 20, and u, v start after three of them, at byte 12.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(12));
    }
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < frames; ++i) {
        SDL_Event event;
        // Events are drained and dropped, so a close request does not end the run; the frame count
        // does.
        while (SDL_PollEvent(&event) != 0) {
        }
        int w = 0;
        int h = 0;
        // Read each frame because the window can be resized, and in pixels, which on a high-DPI
        // display can exceed 540x960.
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.62f, 0.80f, 0.95f, 1.0f);
        // Without the depth clear, the next frame's quad would tie with the old depth and fail the
        // default less-than test.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (quad) {
            glUseProgram(program);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, identity);
            glUniform4f(color, 1.0f, 1.0f, 1.0f, 0.8f);
            glBindVertexArray(vertexArray);
            glEnable(GL_DEPTH_TEST);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
            // The second quad has the same depth as the first, so the test would reject it.
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
            glDisable(GL_BLEND);
        }
        SDL_GL_SwapWindow(window);
        if (i == 0) {
            timespec cpu{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
            std::printf("first_frame_ns %lld\nfirst_frame_cpu_ns %lld\n", MonotonicNs(),
                        static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
            // Piped output is normally held in a buffer; flushing sends the figures before the
            // remaining frames run.
            std::fflush(stdout);
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
