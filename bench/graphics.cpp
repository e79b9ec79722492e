// Graphics benchmarks.
//  - Quads per second through the vertex builder into the recording back end (CPU cost of
//    reserving, batching and submitting).
//  - A headless OpenGL frame of 10,000 textured quads with one texture drawn by the engine
//    (vertex builder, state objects, frame copy, present) against a plain OpenGL loop that
//    builds the same vertices, uploads them in one buffer and draws them. The engine run
//    reports its time as a ratio of the plain loop's (counter "ratio_vs_plain_gl"; target 1.5).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/gpu/gl/gl_backend.h"
#include "platform/gpu/gpu_api.h"
#include "platform/gpu/null/null_gpu.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

// All three benchmarks draw this many quads a frame. At six vertices of 24 bytes each, that is
// 1,440,000 bytes of vertices.
constexpr int kQuads = 10000;
constexpr int kW = 640, kH = 480;

// Quad i: an 8x8 square on a grid over the target, texture coordinates over the whole texture.
inline void QuadRect(int i, float* x, float* y) {
  *x = float((i * 13) % (kW - 8));
  *y = float((i * 7) % (kH - 8));
}

// Writes exactly six vertices, so v must have room for 144 bytes. The two triangles share the
// corners v[1]/v[3] and v[2]/v[5]. Quad 100 lands at x = 1300 % 632 = 36 and y = 700 % 472 = 228,
// and so reaches to 44 and 236.
inline void WriteQuad(Vertex24* v, int i, uint32_t colour) {
  float x, y;
  QuadRect(i, &x, &y);
  const float x1 = x + 8, y1 = y + 8;
  v[0] = {0, 0, colour, x, y, 0};
  v[1] = {1, 0, colour, x1, y, 0};
  v[2] = {0, 1, colour, x, y1, 0};
  v[3] = {1, 0, colour, x1, y, 0};
  v[4] = {1, 1, colour, x1, y1, 0};
  v[5] = {0, 1, colour, x, y1, 0};
}

// A 64x64 image of four bytes a texel, alpha fully opaque. Red wraps at 256 (texel 100 gives 300 -
// 256 = 44), while green climbs by one every 16 texels and ends at 4095 >> 4 = 255.
std::vector<uint8_t> TexturePixels() {
  std::vector<uint8_t> px(64 * 64 * 4);
  for (int i = 0; i < 64 * 64; ++i) {
    px[size_t(i) * 4 + 0] = uint8_t(i * 3);
    px[size_t(i) * 4 + 1] = uint8_t(i >> 4);
    px[size_t(i) * 4 + 2] = 200;
    px[size_t(i) * 4 + 3] = 255;
  }
  return px;
}

void BM_VertexBuilderQuadsToRecording(benchmark::State& state) {
  plat::gpu::RecordingBackend rec;
  rec.recordDrawBytes = false;
  plat::gpu::SetBackend(&rec);
  // These globals outlive a benchmark, so they are emptied before Graphics_Init to keep one run's
  // state out of the next.
  g_RunnerWindow = {};
  g_RunnerFrame = {};
  Graphics_Init(nullptr, kW, kH, 0);
  g_Display.timingMethod = 2;
  // The library may call this function several times while it settles on an iteration count;
  // static builds the pixels once.
  static const std::vector<uint8_t> px = TexturePixels();
  GPUTexture* tex = GPUTexture_CreateFromPixels(px.data(), uint32_t(px.size()), 64, 64, nullptr, 6);
  for (auto _ : state) {
    for (int i = 0; i < kQuads; ++i) {
      // One reservation per quad, not one for the whole frame, because the cost of reserving and
      // batching is what is measured.
      auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, tex, 24, 6));
      WriteQuad(v, i, 0xFFFFFFFFu);
    }
    VertexBuilder_Flush();
    VertexBuilder_EndFrame();
    // Drops what the frame recorded, so the recording does not grow with the iteration count. It
    // runs inside the timed loop and counts towards the result.
    rec.Clear();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
  // The texture goes first, while the graphics and the back end still exist. The back end is unset
  // last, because rec is a local and the global pointer must not outlast it.
  GPUTexture_Free(tex);
  Graphics_Shutdown();
  plat::gpu::SetBackend(nullptr);
}
BENCHMARK(BM_VertexBuilderQuadsToRecording)->Unit(benchmark::kMicrosecond);

// Stays 0 when the plain loop is filtered out or skipped, and the engine's benchmark then leaves
// out its ratio.
double g_plainSeconds = 0;  // per frame, measured by the plain loop

const char* kPlainVS =
    "#version 450 core\n"
    "layout(location = 0) in vec2 in_uv;\n"
    "layout(location = 1) in vec4 in_colour;\n"
    "layout(location = 2) in vec3 in_pos;\n"
    "layout(location = 0) uniform vec2 scale;\n"
    "out vec2 v_uv;\nout vec4 v_colour;\n"
    "void main() {\n"
    "  gl_Position = vec4(in_pos.x * scale.x - 1.0, 1.0 - in_pos.y * scale.y, 0.0, 1.0);\n"
    "  v_uv = in_uv;\n  v_colour = in_colour;\n}\n";
const char* kPlainFS =
    "#version 450 core\n"
    "layout(binding = 0) uniform sampler2D tex;\n"
    "in vec2 v_uv;\nin vec4 v_colour;\nout vec4 o;\n"
    "void main() { o = v_colour * texture(tex, v_uv); }\n";

GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return s;
}

// The back end is created but not handed to SetBackend: everything after it is direct OpenGL,
// drawing into a texture of the engine run's size.
void BM_PlainGLFrame10kQuads(benchmark::State& state) {
  const char* why = nullptr;
  plat::gpu::Backend* backend = plat::gpu::CreateGLBackend(nullptr, &why);
  if (!backend) {
    state.SkipWithError(why ? why : "no OpenGL");
    return;
  }
  GLuint prog = glCreateProgram();
  GLuint vs = Compile(GL_VERTEX_SHADER, kPlainVS), fs = Compile(GL_FRAGMENT_SHADER, kPlainFS);
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  GLuint target, tex, fbo, vbo, vao;
  glCreateTextures(GL_TEXTURE_2D, 1, &target);
  glTextureStorage2D(target, 1, GL_RGBA8, kW, kH);
  glCreateFramebuffers(1, &fbo);
  glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, target, 0);
  static const std::vector<uint8_t> px = TexturePixels();
  glCreateTextures(GL_TEXTURE_2D, 1, &tex);
  glTextureStorage2D(tex, 1, GL_RGBA8, 64, 64);
  glTextureSubImage2D(tex, 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glTextureParameteri(tex, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glCreateBuffers(1, &vbo);
  const GLsizeiptr bytes = GLsizeiptr(kQuads) * 6 * 24;
  // The storage is immutable, and without GL_DYNAMIC_STORAGE_BIT the glNamedBufferSubData of each
  // frame would be refused.
  glNamedBufferStorage(vbo, bytes, nullptr, GL_DYNAMIC_STORAGE_BIT);
  glCreateVertexArrays(1, &vao);
  glVertexArrayVertexBuffer(vao, 0, vbo, 0, 24);
  glEnableVertexArrayAttrib(vao, 0);
  glEnableVertexArrayAttrib(vao, 1);
  glEnableVertexArrayAttrib(vao, 2);
  // Offsets must match Vertex24: texture coordinates at 0, colour at 8, position at 12, 24 bytes
  // in all. GL_TRUE scales the colour bytes so that 255 reads as 1.0.
  glVertexArrayAttribFormat(vao, 0, 2, GL_FLOAT, GL_FALSE, 0);
  glVertexArrayAttribFormat(vao, 1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 8);
  glVertexArrayAttribFormat(vao, 2, 3, GL_FLOAT, GL_FALSE, 12);
  for (int a = 0; a < 3; ++a) glVertexArrayAttribBinding(vao, GLuint(a), 0);
  std::vector<Vertex24> verts(size_t(kQuads) * 6);
  uint8_t pixel[4];
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, kW, kH);
    const float clear[4] = {0, 0, 0, 1};
    glClearNamedFramebufferfv(fbo, GL_COLOR, 0, clear);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < kQuads; ++i) WriteQuad(&verts[size_t(i) * 6], i, 0xFFFFFFFFu);
    glNamedBufferSubData(vbo, 0, bytes, verts.data());
    glUseProgram(prog);
    // Sets the program in use, so it has to follow glUseProgram; 0 is the location fixed in the
    // vertex shader.
    glUniform2f(0, 2.0f / kW, 2.0f / kH);
    glBindTextureUnit(0, tex);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, kQuads * 6);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);  // waits for the frame
    benchmark::DoNotOptimize(pixel);
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  g_plainSeconds = secs / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kQuads);
  // The OpenGL objects are deleted before the back end, since these calls still need its context.
  glDeleteProgram(prog);
  glDeleteShader(vs);
  glDeleteShader(fs);
  glDeleteTextures(1, &target);
  glDeleteTextures(1, &tex);
  glDeleteFramebuffers(1, &fbo);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  delete backend;
}
// Registered ahead of the engine's benchmark, which reads g_plainSeconds; in the default order
// this one runs first.
BENCHMARK(BM_PlainGLFrame10kQuads)->Unit(benchmark::kMillisecond);

void BM_EngineGLFrame10kQuads(benchmark::State& state) {
  const char* why = nullptr;
  plat::gpu::Backend* backend = plat::gpu::CreateGLBackend(nullptr, &why);
  if (!backend) {
    state.SkipWithError(why ? why : "no OpenGL");
    return;
  }
  plat::gpu::SetBackend(backend);
  g_RunnerWindow = {};
  g_RunnerFrame = {};
  Graphics_Init(nullptr, kW, kH, DISPLAY_INTERPOLATE);
  g_Display.timingMethod = 2;  // no pacing: measure the frame's work only
  static const std::vector<uint8_t> px = TexturePixels();
  GPUTexture* tex = GPUTexture_CreateFromPixels(px.data(), uint32_t(px.size()), 64, 64, nullptr, 6);
  uint8_t pixel[4];
  // Zeroed just before the loop, so that batches divided by the iterations covers the measured
  // frames only.
  VertexBuilder_ResetStats();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Graphics_BeginFrame();
    // Opaque black, as in the plain loop's clear.
    Graphics_ClearTargets(0xFF000000u, 1.0f, 0, 3);
    for (int i = 0; i < kQuads; ++i) {
      auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, tex, 24, 6));
      WriteQuad(v, i, 0xFFFFFFFFu);
    }
    Graphics_EndFrame(true);
    Graphics_ReadBackBufferPixels(0, 0, 1, 1, pixel);  // waits for the frame
    benchmark::DoNotOptimize(pixel);
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double per = secs / double(state.iterations());
  // Both sides are wall time per frame from the same clock, read-back included: 3 ms against 2 ms
  // gives 1.5.
  if (g_plainSeconds > 0) state.counters["ratio_vs_plain_gl"] = per / g_plainSeconds;
  // What one frame submitted: six vertices a quad, then the four of the frame copy.
  state.counters["vertices_per_frame"] = double(VertexBuilder_Stats().largestFrame);
  state.counters["batches_per_frame"] =
      double(VertexBuilder_Stats().batches) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kQuads);
  // Same order as the set-up reversed: the texture, the graphics, the global pointer, and only
  // then the back end itself, which this function owns.
  GPUTexture_Free(tex);
  Graphics_Shutdown();
  plat::gpu::SetBackend(nullptr);
  delete backend;
}
BENCHMARK(BM_EngineGLFrame10kQuads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
