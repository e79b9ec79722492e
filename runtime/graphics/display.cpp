/*
 * Creates, rebuilds and destroys the GPU device and its swap chain, and carries each frame from
 * the window texture to the screen. Nearly all of it works on the one global g_Display, where a
 * null device means that drawing steps are skipped. A frame begins with the window texture as
 * target; ending it flushes the queued vertices, then either presents or just waits for the blank.
 * Presenting copies the window texture to the back buffer, paces the frame and rebuilds the device
 * if it was lost. Teardown and rebuild follow a fixed order, because dependent objects must be
 * released before the device.
 */
#include "runtime/clock/game_clock.h"
#include "runtime/graphics/display.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/clock/clock.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/timing.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/gradient_rects.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer.h"
#include "runtime/graphics/vertex_builder.h"

// Fields not named here start at zero or null. A time of -1 means no frame has been timed yet,
// which Graphics_WaitForVBlank tests for, since 0 could be a real time.
DisplayState g_Display = [] {
  DisplayState d{};
  d.vsync = true;
  d.timingMethod = 1;
  d.dwmRefreshRate = d.refreshRate = 60.0;
  d.lastTime = d.previousTime = -1;
  d.pendingWidth = d.pendingHeight = -1;
  return d;
}();

namespace {

// Highest level first, because device creation takes the first one it can support.
// Graphics_CreateDevice also relies on 11_1 being at index 0: its second attempt skips just that
// entry.
const plat::gpu::FeatureLevel kLevels[7] = {plat::gpu::kLevel11_1, plat::gpu::kLevel11_0, plat::gpu::kLevel10_1,
                                      plat::gpu::kLevel10_0, plat::gpu::kLevel9_3,  plat::gpu::kLevel9_2,
                                      plat::gpu::kLevel9_1};

plat::gpu::Backend* Backend() { return plat::gpu::GetBackend(); }

void ReleaseBackBuffer() {
  plat::gpu::SafeRelease(g_Display.backBufferView);
  plat::gpu::SafeRelease(g_Display.backBuffer);
}

void UnbindTargets() {
  if (g_Display.context) g_Display.context->OMSetRenderTargets(0, nullptr, nullptr);
}

// The pointers are cleared because the rest of the code tests them to learn whether a device
// exists.
void ReleaseDevice() {
  delete g_Display.context;
  delete g_Display.device;
  g_Display.context = nullptr;
  g_Display.device = nullptr;
}

// Surfaces go with their textures (scripts make them again); the stack is emptied with them.
void FreeAllSurfaces() { Surface_FreeAll(); }

// The back buffer has the window texture's format, so the frame reaches it by a plain copy.
constexpr plat::gpu::Format kBackBufferFormat = plat::gpu::kFormatR8G8B8A8Unorm;

// The frame's copy to the back buffer as a texture copy: the same pixels the full-target quad
// draws (blending, tests and fog off, every channel written), without shading a pixel. False
// when the two differ in size or format or the window texture is multisampled.
bool CopyScreenToBackBuffer() {
  const GPUTextureObjects* src = ScreenTexture ? ScreenTexture->gpu : nullptr;
  plat::gpu::Texture2D* dst = g_Display.backBuffer;
  if (!src || !src->texture || src->msaaTexture || !dst) return false;
  const plat::gpu::Texture2DDesc& from = src->texture->desc;
  // A region copy neither scales nor converts. A 640x480 window texture with a 1280x720 back
  // buffer therefore returns false, and the caller draws a stretched quad instead.
  if (from.width != dst->desc.width || from.height != dst->desc.height || from.format != dst->desc.format)
    return false;
  g_Display.context->CopySubresourceRegion(dst, 0, 0, src->texture, nullptr);
  return true;
}

}  // namespace

// Reports a failed call; codes of zero and above are successes. Once the device is known to be
// lost, further failures stay silent, since one removal makes many later calls fail, until
// Graphics_CreateDevice clears the flag.
void Graphics_CheckHResult(plat::gpu::HRESULT hr, const char* call, const char* file, int line) {
  if (hr >= 0 || g_Display.deviceLost) return;
  const char* name = file ? file : "";
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  char text[1024];
  int n = snprintf(text, sizeof text, "Win32 function failed: HRESULT: 0x%x\n\nCall: %s at line %d in file %s",
                   unsigned(hr), call ? call : "", line, name);
  if (hr == plat::gpu::kErrDeviceRemoved) {
    g_Display.deviceLost = true;
    plat::gpu::HRESULT reason = g_Display.device ? g_Display.device->GetDeviceRemovedReason() : hr;
    // snprintf returns the length the full text would have had, so n can exceed the buffer; the
    // reason is appended just when there is room left.
    if (n >= 0 && size_t(n) < sizeof text)
      snprintf(text + n, sizeof text - size_t(n), "\nDevice lost - reason: 0x%x\n", unsigned(reason));
    // A removal with no more specific reason goes to the console alone, and so does one found when
    // there is no device to ask. Another reason falls through to the message box.
    if (reason == plat::gpu::kErrDeviceRemoved) {
      DebugConsole().Output("%s", text);
      return;
    }
  }
  Error_MessageBox(text);
}

// Tries the hardware driver first and then WARP, the software one. On failure both pointers end up
// null; without a back end the function returns before touching them.
void Graphics_CreateDevice() {
  g_Display.deviceLost = false;
  plat::gpu::Backend* b = Backend();
  if (!b) return;
  const plat::gpu::DriverType types[2] = {plat::gpu::kDriverHardware, plat::gpu::kDriverWarp};
  plat::gpu::HRESULT hr = plat::gpu::kFail;
  plat::gpu::DriverType used = plat::gpu::kDriverHardware;
  for (plat::gpu::DriverType t : types) {
    hr = b->CreateDevice(t, kLevels, 7, &g_Display.device, &g_Display.featureLevel,
                         &g_Display.context);
    // Direct3D 11 runtimes that don't know level 11_1 reject the whole list as an invalid
    // argument, so the same driver is tried again from 11_0 down.
    if (hr == plat::gpu::kInvalidArg)
      hr = b->CreateDevice(t, kLevels + 1, 6, &g_Display.device, &g_Display.featureLevel,
                           &g_Display.context);
    used = t;
    if (!plat::gpu::Failed(hr)) break;
  }
  Graphics_CheckHResult(hr, "", __FILE__, __LINE__);
  if (plat::gpu::Failed(hr)) {
    g_Display.device = nullptr;
    g_Display.context = nullptr;
    return;
  }
  DebugConsole().Output(used == plat::gpu::kDriverHardware ? "DirectX11: Using hardware device\n"
                                                    : "DirectX11: Using warp device\n");
}

// Resizes the existing swap chain or makes a new one, then fetches the back buffer, creates its
// view, binds it and clears it. The first resize, a window's creation and a rebuild after device
// loss all come through here.
void Graphics_CreateSwapChain(void* window, int32_t width, int32_t height, uint32_t flags) {
  g_Display.window = window;
  g_Display.flags = flags;
  // The sizes are stored before anything can fail: Graphics_RecreateDevice reads the back buffer
  // size from here, so a rebuild in the middle of a resize still uses the new size. They are also
  // set when there is no device, for the callers that use the requested size.
  g_Display.backBufferWidth = g_Display.requestedWidth = width;
  g_Display.backBufferHeight = g_Display.requestedHeight = height;
  if (!g_Display.device) return;
  plat::gpu::Backend* b = Backend();
  if (g_Display.swapChain) {
    DebugConsole().Output("Resizing swap chain...\n");
    g_RunnerFrame.resizing = true;
    // DXGI refuses to resize buffers that are still referenced, so the target binding and the view
    // must go before the call below.
    UnbindTargets();
    ReleaseBackBuffer();
    g_Display.swapChain->ResizeBuffers(2, uint32_t(width), uint32_t(height),
                                       kBackBufferFormat);
    if (g_RunnerWindow.fullscreenRequested) {
      plat::gpu::HRESULT hr = g_Display.swapChain->SetFullscreenState(true);
      if (hr == plat::gpu::kErrNotCurrentlyAvailable) {
        DebugConsole().Output(
            "Couldn't set app to fullscreen as it's occluded by something. Will try again later...\n");
        // Being refused fullscreen is not an error: the request stays set while the active flag is
        // cleared, so the two differ until a later attempt succeeds.
        g_RunnerWindow.fullscreenActive = false;
      } else {
        g_RunnerWindow.fullscreenActive = true;
      }
    } else {
      g_Display.swapChain->SetFullscreenState(false);
      g_RunnerWindow.fullscreenActive = false;
    }
    // The buffers are sized once more after the fullscreen switch, and it is this second result
    // that counts.
    plat::gpu::HRESULT hr = g_Display.swapChain->ResizeBuffers(2, uint32_t(width), uint32_t(height),
                                                         kBackBufferFormat);
    g_RunnerFrame.resizing = false;
    if (hr == plat::gpu::kErrDeviceRemoved) {
      // The rebuild calls this function again and completes the set-up, so the outer call must
      // return without touching the new objects.
      Graphics_RecreateDevice();
      return;
    }
    GR_CHECK(hr, "g_SwapChain->ResizeBuffers");
  } else {
    UnbindTargets();
    g_Display.backBuffer = nullptr;
    g_Display.backBufferView = nullptr;
    // Direct3D 11 can put off destroying released objects until the context is flushed, so this
    // lets go of what an earlier chain left.
    g_Display.context->Flush();
    int32_t dw = 0, dh = 0;
    if (b->GetOutputSize(&dw, &dh) != plat::gpu::kErrNotFound) {
      g_Display.displayWidth = dw;
      g_Display.displayHeight = dh;
    }
    plat::gpu::SwapChainDesc d{window, uint32_t(width), uint32_t(height), kBackBufferFormat, 1,
                         !g_RunnerWindow.fullscreenRequested};
    plat::gpu::HRESULT hr = b->CreateSwapChain(g_Display.device, d, &g_Display.swapChain);
    GR_CHECK(hr, "pDXGIFactory->CreateSwapChain");
    if (g_RunnerWindow.fullscreenRequested) {
      if (hr == plat::gpu::kStatusOccluded) {
        DebugConsole().Output(
            "Couldn't set app to fullscreen as it's occluded by something. Will try again later...\n");
        g_RunnerWindow.fullscreenActive = false;
      } else {
        g_RunnerWindow.fullscreenActive = true;
        if (g_Display.swapChain) g_Display.swapChain->SetFullscreenState(true);
      }
    } else {
      g_RunnerWindow.fullscreenActive = false;
    }
  }
  if (!g_Display.swapChain) return;
  GR_CHECK(g_Display.swapChain->GetBuffer(&g_Display.backBuffer), "g_SwapChain->GetBuffer");
  if (!g_Display.backBuffer) return;
  GR_CHECK(g_Display.device->CreateRenderTargetView(g_Display.backBuffer, &g_Display.backBufferView),
           "GR_D3D_Device->CreateRenderTargetView");
  // The size is read back from the buffer itself, so the viewport and later copies match what was
  // really allocated rather than what was asked for.
  g_Display.backBufferWidth = int32_t(g_Display.backBuffer->desc.width);
  g_Display.backBufferHeight = int32_t(g_Display.backBuffer->desc.height);
  Graphics_SetViewportAndScissor(0, 0, g_Display.backBufferWidth, g_Display.backBufferHeight);
  plat::gpu::RenderTargetView* v = g_Display.backBufferView;
  g_Display.context->OMSetRenderTargets(1, &v, nullptr);
  const float black[4] = {0, 0, 0, 1};
  if (v) g_Display.context->ClearRenderTargetView(v, black);
  g_Display.pendingWidth = g_Display.pendingHeight = -1;
}

// Asks the window services first, then the back end, and falls back on the requested size, so both
// outputs are written even in a headless run.
void Graphics_GetMonitorSize(int32_t* w, int32_t* h) {
  if (WindowServices& window = Window_Services(); window.getMonitorSize && window.getMonitorSize(w, h))
    return;
  plat::gpu::Backend* b = Backend();
  if (b && !plat::gpu::Failed(b->GetOutputSize(w, h))) return;
  *w = g_Display.requestedWidth;
  *h = g_Display.requestedHeight;
}

// Installs a back end if there is none, settles windowed or fullscreen, then creates the device,
// the swap chain and the objects that depend on them. The result is true even without a device;
// deviceReady tells whether one was made.
bool Graphics_InitDisplay(void* window, int32_t width, int32_t height, uint32_t flags) {
  if (!Backend()) {
    const char* why = "no graphics back end was installed";
    auto create = Graphics_Hooks().createBackend;
    g_Display.ownedBackend = create ? create(window, &why) : nullptr;
    if (!g_Display.ownedBackend)
      DebugConsole().Output("Graphics: no OpenGL 4.5 context: %s\n", why ? why : "unknown");
    // Only a back end created here is kept in ownedBackend, so Graphics_ShutdownDisplay deletes
    // that one and leaves a back end installed by someone else alone.
    plat::gpu::SetBackend(g_Display.ownedBackend);
  }
  // The flags decide on fullscreen only when flagsChooseFullscreen is set; otherwise the window's
  // standing request does. Either way the request is then overwritten with the outcome.
  bool fullscreen = g_RunnerFrame.flagsChooseFullscreen ? (flags & DISPLAY_FULLSCREEN) != 0
                                                        : g_RunnerWindow.fullscreenRequested;
  if (fullscreen && Backend()) {
    int32_t mw = width, mh = height;
    Graphics_GetMonitorSize(&mw, &mh);
    // Fullscreen ignores the size asked for and takes the monitor's, which also becomes the client
    // size.
    width = mw;
    height = mh;
    g_RunnerWindow.fullscreenRequested = g_RunnerWindow.fullscreenActive = true;
    g_Display.requestedWidth = g_RunnerWindow.clientWidth = width;
    g_Display.requestedHeight = g_RunnerWindow.clientHeight = height;
    g_RunnerFrame.fullscreenMarker = true;
  } else {
    g_RunnerWindow.fullscreenRequested = g_RunnerWindow.fullscreenActive = false;
    g_RunnerFrame.fullscreenMarker = false;
  }
  g_Display.multisampleLevel = 0;
  g_Display.vsync = (flags & DISPLAY_VSYNC) != 0;
  // A new display has shown no frame: its pacing starts from its first, not from the drift the
  // frames of an earlier game's display left.
  g_Display.lastTime = g_Display.previousTime = -1;
  g_Display.drift = 0;
  // A headless target has no output to wait on: frames are paced by sleeping.
  if (!window) g_Display.timingMethod = 0;
  Graphics_CreateDevice();
  Graphics_CreateSwapChain(window, width, height, flags);
  GPUTexture_UpdateMaxSize();
  GPUTexture_CreateBuiltins();
  VertexBuilder_CreateDeviceObjects();
  GPUShader_RecreateAll();  // shaders read before the device existed
  StateManager_MarkAllDirty();
  g_Display.deviceReady = g_Display.device != nullptr;
  g_Display.interpolate = (flags & DISPLAY_INTERPOLATE) != 0;
  g_Display.keepAspect = (flags & DISPLAY_KEEP_ASPECT) != 0;
  g_Display.multisampleSupport = 0;
  if (g_Display.device) {
    // Bit n of the mask stands for n samples per pixel. The second loop clears the counts that the
    // depth format lacks, because colour and depth targets used together need the same sample
    // count. Colour support for 2, 4 and 8 with depth support for 2 and 4 leaves bits 2 and 4, a
    // mask of 20.
    for (uint32_t n = 2; n <= 16; n <<= 1) {
      uint32_t levels = 0;
      GR_CHECK(g_Display.device->CheckMultisampleQualityLevels(plat::gpu::kFormatR8G8B8A8Unorm, n, &levels),
               "GR_D3D_Device->CheckMultisampleQualityLevels");
      if (levels > 0) g_Display.multisampleSupport |= 1u << n;
    }
    for (uint32_t n = 2; n <= 16; n <<= 1) {
      uint32_t levels = 0;
      GR_CHECK(g_Display.device->CheckMultisampleQualityLevels(plat::gpu::kFormatD24UnormS8Uint, n, &levels),
               "GR_D3D_Device->CheckMultisampleQualityLevels");
      if (levels == 0) g_Display.multisampleSupport &= ~(1u << n);
    }
  }
  return true;
}

bool Graphics_Init(void* window, int32_t width, int32_t height, uint32_t flags) {
  // A headless run has no client area; its target is the size asked for.
  int32_t cw = g_RunnerWindow.clientWidth > 0 ? g_RunnerWindow.clientWidth : width;
  int32_t ch = g_RunnerWindow.clientHeight > 0 ? g_RunnerWindow.clientHeight : height;
  // The smaller of the requested and client sizes is taken per axis: 1280x720 asked for in a
  // 1024x768 client area gives 1024x720. This happens before Graphics_InitDisplay, which may
  // replace the client size with the monitor's.
  g_Display.screenWidth = width < cw ? width : cw;
  g_Display.screenHeight = height < ch ? height : ch;
  Texture_ClearTable();
  bool result = Graphics_InitDisplay(window, width, height, flags);
  Graphics_CreateWhitePage();
  Matrix44 id = Matrix44::Identity();
  Graphics_SetMatrix(MATRIX_WORLD, id);
  RenderStateManager::SetDefaults();
  Graphics_ResetRenderStates();
  Graphics_ClearTargets(0, 1.0f, 0, 3);
  if (g_Display.device) {
    VertexBuilder_Flush();
    Graphics_SetViewport(0, 0, g_Display.requestedWidth, g_Display.requestedHeight);
  }
  Graphics_Set2DView(0, 0, float(g_Display.requestedWidth), float(g_Display.requestedHeight), 0);
  return result;
}

// Releases what was made on the device first, then the device, and the back end last, since the
// device came from it.
void Graphics_ShutdownDisplay() {
  GradientRect_FreeAll();
  GPUTexture_FreeBuiltins();
  VertexBuilder_ReleaseDeviceObjects();
  GPUShader_ReleaseAll();
  StateManager_Release();
  plat::gpu::SafeRelease(g_Display.swapChain);
  if (g_Display.context && g_Display.device) {
    UnbindTargets();
    g_Display.context->Flush();
    FreeAllSurfaces();
    ReleaseBackBuffer();
    GPUTexture_FreeAllDeviceObjects();
    ReleaseDevice();
  }
  // Repeated outside the block so that the back buffer is also let go when the device or context
  // is already missing.
  ReleaseBackBuffer();
  RenderTargetStack_Reset();
  g_Display.deviceReady = false;
  if (g_Display.ownedBackend) {
    // The global back end is cleared just when it is still the owned one; a replacement installed
    // meanwhile stays in place.
    if (plat::gpu::GetBackend() == g_Display.ownedBackend) plat::gpu::SetBackend(nullptr);
    delete g_Display.ownedBackend;
    g_Display.ownedBackend = nullptr;
  }
}

void Graphics_Shutdown() {
  Graphics_FreeWhitePage();
  FreeAllSurfaces();
  Texture_ClearTableIfUnused();
  VertexBuffer_ReleaseAllGPU();
  VertexBuilder_FreeStaging();
  Graphics_ShutdownDisplay();
}

// Tears down everything that lives on the device and builds it again with the window, size and
// flags stored in g_Display. The contents of surfaces do not survive. Called when a resize or a
// present reports that the device was removed or reset.
void Graphics_RecreateDevice() {
  plat::gpu::SafeRelease(g_Display.swapChain);
  UnbindTargets();
  if (g_Display.context) g_Display.context->Flush();
  FreeAllSurfaces();
  ReleaseBackBuffer();
  GradientRect_FreeAll();
  GPUTexture_FreeBuiltins();
  VertexBuilder_ReleaseDeviceObjects();
  GPUShader_ReleaseAll();
  GPUTexture_FreeAllDeviceObjects();
  StateManager_Release();
  ReleaseDevice();
  RenderTargetStack_Reset();
  g_Display.deviceReady = false;

  Graphics_CreateDevice();
  Graphics_CreateSwapChain(g_Display.window, g_Display.backBufferWidth,
                           g_Display.backBufferHeight, g_Display.flags);
  GPUTexture_CreateBuiltins();
  VertexBuilder_CreateDeviceObjects();
  GPUShader_RecreateAll();
  StateManager_MarkAllDirty();
  g_Display.deviceReady = g_Display.device != nullptr;
}

// Safe to call twice in a frame: while inFrame is set, the frame count and the buffer index don't
// advance again. The game then draws into the window texture, not into the back buffer.
void Graphics_DeviceBeginFrame() {
  g_Display.presented = false;
  if (g_Display.inFrame || !g_Display.device) return;
  ++g_Display.frameCount;
  Graphics_ResetTextureStages();
  g_Display.bufferIndex ^= 1;
  RenderTargetStack_SetTarget(0, ScreenTexture);
  g_Display.inFrame = true;
}

void Graphics_DeviceEndFrame() {
  if (!g_Display.inFrame) return;
  if (g_Display.device) {
    // The queued vertices must be drawn while the window texture is still the target and before
    // the frame is copied out.
    VertexBuilder_Flush();
    VertexBuilder_EndFrame();
    g_Display.inFrame = false;
  }
}

bool Graphics_BeginFrame() {
  Graphics_DeviceBeginFrame();
  return g_Display.device != nullptr;
}

namespace {
// The wait for the blank, its wall time (and the main thread's CPU time, when wanted) kept in
// g_Display for the frame log.
bool TimedWaitForVBlank() {
  const int64_t t0 = Timing_Time();
  const int64_t cpu0 = g_Display.blankWaitCpuWanted ? plat::ThreadCpuMicroseconds() : 0;
  const bool noWait = Graphics_WaitForVBlank();
  g_Display.blankWait = Timing_Time() - t0;
  if (g_Display.blankWaitCpuWanted) g_Display.blankWaitCpu = plat::ThreadCpuMicroseconds() - cpu0;
  return noWait;
}
}  // namespace

// A frame that is not presented still waits for the blank, so the game keeps its pace when it
// draws nothing to the screen.
bool Graphics_EndFrame(bool present) {
  Graphics_DeviceEndFrame();
  g_Display.blankWait = g_Display.blankWaitCpu = 0;
  if (g_Display.device) {
    if (present) {
      Graphics_Present();
    } else {
      TimedWaitForVBlank();
      g_Display.presentTime = 0;
    }
  }
  return g_Display.device != nullptr;
}

// Copies the window texture to the back buffer, by a texture copy where possible and by a quad
// otherwise. The game's shader, targets, matrices and render states are put aside first and put
// back afterwards, so the steps at the end must mirror those at the start.
void Graphics_DrawFrameToBackBuffer() {
  if (!g_Display.device) return;
  // The copy is drawn with the built-in shaders whatever shader the game left current.
  VertexBuilder_Flush();
  GPUShader* gameShader = g_CurrentUserShader;
  int32_t gameBaseStage = g_BaseTextureStage;
  g_CurrentUserShader = nullptr;
  g_BaseTextureStage = 0;
  RenderTargetStack_Push();
  // The window texture is about to be read, and a texture cannot be sampled while it is bound as a
  // render target.
  for (int i = 0; i < 4; ++i) RenderTargetStack_SetTarget(i, nullptr);
  Matrix44 saved[3];
  for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, &saved[i]);
  Matrix44 id = Matrix44::Identity();
  Graphics_SetMatrices(&id, &id, &id);
  // Set before the save, so the restore does not bring back the earlier value; blending is
  // switched on explicitly at the end.
  StateBlock_SetRenderState(RS_BLENDENABLE, 0);
  StateBlock_Save();
  StateBlock_SetRenderState(RS_COLORWRITEENABLE, 15);
  StateBlock_SetRenderState(RS_ALPHATESTENABLE, 0);
  StateBlock_SetRenderState(RS_CULLMODE, 0);
  StateBlock_SetRenderState(RS_ZTESTENABLE, 0);
  StateBlock_SetRenderState(RS_FOGENABLE, 0);  // the game's fog is in the frame already
  Graphics_SetViewportAndScissor(0, 0, g_Display.backBufferWidth, g_Display.backBufferHeight);
  if (!CopyScreenToBackBuffer()) {
    auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLESTRIP, ScreenTexture, 24, 4));
    const uint32_t white = 0xFFFFFFFFu;
    // With identity matrices the positions are clip coordinates, so -1 to 1 covers the whole
    // target. Clip y points up and texture v points down, hence v = 1 at y = -1. White leaves the
    // texels unchanged.
    v[0] = {0, 1, white, -1, -1, 0};
    v[1] = {0, 0, white, -1, 1, 0};
    v[2] = {1, 1, white, 1, -1, 0};
    v[3] = {1, 0, white, 1, 1, 0};
    VertexBuilder_Flush();
  }
  g_CurrentUserShader = gameShader;
  g_BaseTextureStage = gameBaseStage;
  // Graphics_SetMatrices takes its arguments in a different order from the index of
  // Graphics_GetMatrix, so 2, 0, 1 puts each matrix back where it came from.
  Graphics_SetMatrices(&saved[2], &saved[0], &saved[1]);
  StateBlock_Restore();
  StateBlock_SetRenderState(RS_BLENDENABLE, 1);
  Graphics_SetViewportAndScissor(0, 0, g_Display.requestedWidth, g_Display.requestedHeight);
  RenderTargetStack_Pop();
}

// Shows the frame: copies it to the back buffer, waits for the blank if the timing method asks for
// it, presents, handles a lost device and refreshes the display's rate. The time spent waiting is
// kept apart from the time spent presenting.
bool Graphics_Present() {
  int64_t start = Timing_Time();
  g_Display.presented = true;
  if (g_RunnerFrame.firstFrame) {
    int n = (g_Display.flags & DISPLAY_SHOW_ONCE) ? 1 : 10;
    for (int i = 0; i < n; ++i) {
      if (Backend()) Backend()->ShowWindow(g_Display.window);
      Graphics_Hooks().processMessages();
    }
    g_RunnerFrame.firstFrame = false;
  }
  Graphics_DrawFrameToBackBuffer();
  // The frame goes to the device before the wait for the blank, so that the device renders it
  // while the loop waits rather than in the present after the wait, where its time would be
  // added to the frame's. (A software rasteriser begins a batch of drawing only when it is
  // flushed.)
  if (g_Display.context) g_Display.context->Flush();
  int64_t wait = 0;
  // A countdown of exactly 1 skips the present, though the frame has already been copied and
  // flushed.
  if (g_RunnerFrame.displayChangeCountdown != 1 && g_Display.swapChain) {
    uint32_t interval;
    if (g_RunnerFrame.unpaced) {
      interval = 0;  // neither the blank count nor vertical sync holds the frame back
    } else if (g_Display.timingMethod == 1 && !g_Display.sleepFallback) {
      bool noWait = TimedWaitForVBlank();
      wait = g_Display.blankWait;
      // An interval of 0 is used only when no blank is counted per frame. A frame that skipped its
      // wait because it was late still presents with 1.
      interval = !noWait ? 1 : (g_RunnerFrame.vblanksPerFrame > 0 ? 1 : 0);
    } else {
      interval = g_Display.vsync ? 1 : 0;
    }
    plat::gpu::HRESULT hr = g_Display.swapChain->Present(interval, 0);
    if (hr == plat::gpu::kErrDeviceRemoved || hr == plat::gpu::kErrDeviceReset) {
      Graphics_RecreateDevice();
    } else if (hr == plat::gpu::kErrInvalidCall) {
      // The chain is rebuilt only while the window is active. The window texture is then recreated
      // as well, and the loop pauses for a second, given in microseconds.
      if (g_RunnerWindow.active) {
        Graphics_CreateSwapChain(g_Display.window, g_Display.backBufferWidth,
                                 g_Display.backBufferHeight, g_Display.flags);
        ScreenTexture_Recreate();
        Graphics_Hooks().sleepThunk(1000000, false);
      }
    } else {
      GR_CHECK(hr, "g_SwapChain->Present");
    }
  }
  // Refresh rate: the composition rate, unless the display's mode frequency differs by more
  // than 1 % and is lower. Moving to another display leaves the sleep-timing fallback.
  if (plat::gpu::Backend* b = Backend()) {
    double dwm = b->GetRefreshRate(g_Display.window);
    if (dwm > 0) g_Display.dwmRefreshRate = g_Display.refreshRate = dwm;
    int32_t display = b->GetDisplayIndex(g_Display.window);
    if (display != g_Display.monitor) {
      g_Display.monitor = display;
      g_Display.sleepFallback = false;
      // The recorded waits belong to the previous display and say nothing about the new one.
      g_Display.historyWrite = g_Display.historyRead = g_Display.outOfRange = 0;
    }
    double f = b->GetModeFrequency(g_Display.window);
    double rate = g_Display.refreshRate;
    // With composition at 60, a mode of 59.94 is within 1 % and the rate stays 60, while a mode of
    // 50 makes it 50. A mode of 144 is taken here and then brought back to 60 by the next test.
    if (f > 0 && rate > 0 && (f > rate ? f / rate : rate / f) > 1.01) g_Display.refreshRate = f;
    if (!(g_Display.dwmRefreshRate > g_Display.refreshRate))
      g_Display.refreshRate = g_Display.dwmRefreshRate;
  }
  g_Display.presentTime = Timing_Time() - start - wait;
  return true;
}

// Holds the frame until its time has come and returns true when it did not wait. It sleeps until
// shortly before the due time, then waits for the blank itself, which is more exact than a sleep.
// Times are in microseconds.
bool Graphics_WaitForVBlank() {
  DisplayState& d = g_Display;
  if (d.timingMethod == 2) return true;
  d.previousTime = d.lastTime;
  int64_t now = Timing_Time();
  // On the first frame the elapsed time is 0, while previousTime stays -1, so no drift is worked
  // out below.
  if (d.lastTime == -1) d.lastTime = now;
  int32_t rate = g_RunnerFrame.targetFrameRate > 0 ? g_RunnerFrame.targetFrameRate : 60;
  int64_t framePeriod = int64_t(1000000 / rate);
  double refreshPeriod = 1000000.0 / (d.refreshRate > 0 ? d.refreshRate : 60.0);
  bool result;
  if (g_RunnerFrame.displayChangeCountdown == 1) {
    result = false;
  } else if (g_RunnerFrame.vblanksPerFrame <= 0) {
    // The frame is already due, so waiting for another blank would only make it later.
    result = true;
  } else if (now - d.lastTime - d.drift >= framePeriod) {
    ++d.presentCounter;
    result = true;
  } else {
    // Stops 1500 microseconds short so that an overlong sleep does not miss the blank. At 60
    // frames per second, with 4000 already used and no drift, it sleeps 16666 - 1500 - 4000 =
    // 11166. The clamps below bound the result to between zero and one second.
    double s = double(framePeriod) - 1500.0 - double(now - d.lastTime) + double(d.drift);
    int64_t sleep = int64_t(s);
    if (sleep < 0) sleep = 0;
    if (sleep > 1000000) sleep = 1000000;
    // Part of the time may go to idle work; only what that leaves over is slept.
    int64_t left = Timing_SpendIdleTime(sleep);
    Graphics_Hooks().sleepThunk(left, true);
    plat::gpu::Output* out = nullptr;
    plat::gpu::HRESULT hr = d.swapChain ? d.swapChain->GetContainingOutput(&out) : plat::gpu::kErrNotFound;
    if (plat::gpu::Failed(hr) || !out) {
      DebugConsole().Output(
          "Vsync timing not supported in this output configuration - reverting to sleep-based timing\n");
      d.sleepFallback = true;
      ++d.presentCounter;
      d.outOfRange = d.historyWrite = d.historyRead = 0;
    } else {
      int64_t t0 = Timing_Time();
      out->WaitForVBlank();
      int64_t waited = Timing_Time() - t0;
      // The history is a ring of 60 slots holding at most 59 waits, since a write position equal
      // to the read position means empty. When it is full the oldest wait is dropped, and its
      // share of outOfRange is taken back so that the count covers just the waits still stored.
      int32_t next = (d.historyWrite + 1) % 60;
      if (next == d.historyRead) {
        if (double(d.waitHistory[d.historyRead]) > refreshPeriod * 1.1) --d.outOfRange;
        d.historyRead = (d.historyRead + 1) % 60;
      }
      d.waitHistory[d.historyWrite] = waited;
      // A wait should not outlast one refresh. At 60 Hz the limit is about 18333 microseconds, 10
      // % above the period.
      if (double(waited) > refreshPeriod * 1.1) ++d.outOfRange;
      d.historyWrite = next;
      // Ten overlong waits among those stored mean that the blank cannot be relied on here.
      // Graphics_Present then stops calling this wait until the window moves to another display.
      if (d.outOfRange >= 10) {
        DebugConsole().Output("Vsync wait times out of bounds - reverting to sleep based timing\n");
        d.sleepFallback = true;
        d.outOfRange = d.historyWrite = d.historyRead = 0;
      }
      out->Release();
      ++d.presentCounter;
    }
    result = false;
  }
  int64_t now2 = Timing_Time();
  d.lastTime = now2;
  if (d.previousTime != -1) {
    int64_t r = int64_t(refreshPeriod);
    // Drift is positive when the frame ended early and negative when it ended late. A frame that
    // took 17666 against a period of 16666 leaves -1000, so the next is due 1000 sooner and the
    // average rate holds.
    int64_t drift = d.previousTime + d.drift - now2 + framePeriod;
    // Limited to one refresh period either way; otherwise a stall of one second would let dozens
    // of frames run without waiting to catch up.
    if (drift < -r) drift = -r;
    if (drift > r) drift = r;
    d.drift = drift;
  }
  return result;
}

// Accepts a level only if its bit is set in multisampleSupport, otherwise turns antialiasing off.
// Level 3 therefore gives 0, since only powers of two are ever recorded. The bound of 32 keeps the
// shift within the width of the mask.
void Graphics_SetAntialias(int32_t level) {
  if (level != 0 && level > 0 && level < 32 && (g_Display.multisampleSupport >> level & 1))
    g_Display.multisampleLevel = level;
  else
    g_Display.multisampleLevel = 0;
}

void Graphics_SetVSync(bool on) { g_Display.vsync = on; }

// Returns the four bytes as one number with the first byte lowest. Going through uint32_t keeps a
// high fourth byte from making the result negative, and a double holds all 32 bits exactly. A
// failed read gives 0 and false, so 0 alone does not distinguish it from a zero pixel.
bool Graphics_GetPixel(int32_t x, int32_t y, double* out) {
  uint8_t px[4];
  if (!Graphics_ReadBackBufferPixels(x, y, 1, 1, px)) {
    *out = 0.0;
    return false;
  }
  *out = double(uint32_t(px[0]) | uint32_t(px[1]) << 8 | uint32_t(px[2]) << 16 |
                uint32_t(px[3]) << 24);
  return true;
}
