// The start-up splash image.
#include "runtime/shell/splash.h"

#include "runtime/core/memory/memory.h"
#include "runtime/shell/frame_timing.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/shell/runner.h"

namespace {

constexpr const char* kSplashFile = "splash.png";
constexpr int32_t kSplashFrames = 5;
constexpr int64_t kSplashWait = 500000;

// Before a texture exists this block is freed directly; once one is made the texture owns it, and
// this pointer is only a second reference that must not be freed.
uint8_t* g_bytes = nullptr;
int32_t g_size = 0;
GPUTexture* g_texture = nullptr;
bool g_loadFailed = false;
int32_t g_framesDrawn = 0;  // only grows: the process's first frame does not wait
void (*g_sleep)(int64_t) = nullptr;

void Wait(int64_t microseconds) {
  if (g_sleep) g_sleep(microseconds);
  else Timing_Sleep(microseconds, true);
}

void FreeSplash() {
  // One branch or the other, since freeing both the texture and its bytes would free the same
  // block twice.
  if (g_texture) GPUTexture_Free(g_texture);  // frees the bytes it owns
  else if (g_bytes) MemoryManager_Free(g_bytes);
  g_texture = nullptr;
  g_bytes = nullptr;
  g_size = 0;
  // Clearing the failure lets a later draw try the file again.
  g_loadFailed = false;
}

bool Loaded() {
  if (g_texture) return true;
  // A failed load is remembered, so the remaining frames do not read and decode the file again.
  if (g_loadFailed) return false;
  g_bytes = LoadSave_ReadBundleFile(kSplashFile, &g_size);
  if (g_bytes && g_size > 0) {
    TextureInfo info{};
    g_texture = GPUTexture_CreateFromImage(g_bytes, uint32_t(g_size), &info, false, true);
    if (g_texture && g_texture->format == 0) {  // not a readable image
      GPUTexture_Free(g_texture);
      g_texture = nullptr;
      // The bytes went with the texture, so clearing the pointer keeps the cleanup below from
      // freeing them again.
      g_bytes = nullptr;
    }
  }
  if (!g_texture) {
    if (g_bytes) MemoryManager_Free(g_bytes);
    g_bytes = nullptr;
    g_loadFailed = true;
  }
  return g_texture != nullptr;
}

}  // namespace

bool Splash_Available() {
  char path[4096];
  return LoadSave_ResolveBundlePath(path, sizeof path, kSplashFile) == 0 && path[0] && LoadSave_PathExists(path);
}

void Splash_Placement(float W, float H, float w, float h, float out[4]) {
  out[0] = 0, out[1] = 0, out[2] = W, out[3] = H;
  // A zero height would divide by zero, so the whole window stands.
  if (H == 0 || h == 0) return;
  const float r = W / H, a = w / h;
  if (r > a) {
    // A 640 x 480 image on a 1920 x 1080 window gives bars of 1920 * (1 - 0.75) / 2 = 240, so it
    // spans 240 to 1680.
    const float bar = W * (1 - a / r) / 2;
    out[0] = bar, out[2] = W - bar;
  } else if (r < a) {
    // A 1600 x 800 image on an 800 x 800 window gives bars of 200, so it spans 200 to 600.
    const float bar = H * (1 - r / a) / 2;
    out[1] = bar, out[3] = H - bar;
  }
}

void Splash_DrawFrame(int32_t index) {
  if (index < 0) {
    FreeSplash();
    return;
  }
  if (!Splash_Available() || !Loaded()) return;
  const float W = float(g_Display.backBufferWidth), H = float(g_Display.backBufferHeight);
  float r[4];
  Splash_Placement(W, H, float(g_texture->width), float(g_texture->height), r);
  Graphics_Set2DView(0, 0, W, H, 0);
  const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  Texture_DrawQuad(g_texture, r[0], r[1], r[2], r[1], r[2], r[3], r[0], r[3], 0, 0, 1, 1, white);
  // A frame skipped above neither counts nor waits. A first full showing waits four times, about
  // two seconds, each time before Splash_Show ends the frame.
  if (g_framesDrawn++ > 0) Wait(kSplashWait);
}

void Splash_Show() {
  if (!g_Display.deviceReady || !Splash_Available()) return;
  const bool filtering = g_Display.interpolate;
  RenderStateManager::SetTexFilterAll(true);
  for (int32_t frame = 0; frame < kSplashFrames; ++frame) {
    Graphics_BeginFrame();
    Graphics_Clear(0xFF000000u);
    Splash_DrawFrame(frame);
    VertexBuilder_Flush();
    Graphics_EndFrame(true);
    Runner_ProcessMessages();
  }
  RenderStateManager::SetTexFilterAll(filtering);
  Splash_DrawFrame(-1);
}

void Splash_SetSleep(void (*sleep)(int64_t)) { g_sleep = sleep; }
int32_t Splash_FramesDrawn() { return g_framesDrawn; }
