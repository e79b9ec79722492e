// The display device: device and swap chain creation and resizing, beginning and ending a
// frame, copying ScreenTexture to the back buffer and presenting, frame pacing to the vertical
// blank with a sleep-based fallback, recovery from a removed device and shutdown.
#pragma once
#include <cstdint>

#include "platform/gpu/gpu_api.h"

// Display flag bits.
enum {
  DISPLAY_FULLSCREEN = 0x1, DISPLAY_VSYNC = 0x2, DISPLAY_INTERPOLATE = 0x8,
  DISPLAY_KEEP_ASPECT = 0x10, DISPLAY_SHOW_ONCE = 0x4000,
};

struct DisplayState {
  plat::gpu::Device* device;
  plat::gpu::DeviceContext* context;
  plat::gpu::FeatureLevel featureLevel;
  bool deviceLost;
  bool deviceReady;
  plat::gpu::SwapChain* swapChain;
  plat::gpu::Texture2D* backBuffer;
  plat::gpu::RenderTargetView* backBufferView;
  void* window;
  uint32_t flags;
  int32_t backBufferWidth, backBufferHeight;
  int32_t requestedWidth, requestedHeight;
  int32_t pendingWidth, pendingHeight;
  int32_t multisampleLevel;
  uint32_t multisampleSupport;
  bool vsync;
  int32_t timingMethod;  // 0 sleep, 1 count vertical blanks, 2 system timing
  double dwmRefreshRate, refreshRate;
  int64_t lastTime, previousTime, drift;
  int64_t waitHistory[60];
  int32_t historyWrite, historyRead, outOfRange;
  bool sleepFallback;
  int32_t monitor;
  int64_t presentCounter;
  int64_t presentTime;
  // The last present's wait for the blank (the pacing in a window), in microseconds of wall time
  // and, when blankWaitCpuWanted is set (the frame log), of the main thread's CPU time.
  int64_t blankWait, blankWaitCpu;
  bool blankWaitCpuWanted;
  bool inFrame, presented;
  int64_t frameCount;
  int32_t bufferIndex;
  bool interpolate, keepAspect;
  int32_t screenWidth, screenHeight;
  int32_t displayWidth, displayHeight;  // desktop size of the first output
  plat::gpu::Backend* ownedBackend;           // made by Graphics_InitDisplay when none was set
};
extern DisplayState g_Display;

bool Graphics_Init(void* window, int32_t width, int32_t height, uint32_t flags);
void Graphics_Shutdown();
bool Graphics_BeginFrame();
bool Graphics_EndFrame(bool present);
bool Graphics_InitDisplay(void* window, int32_t width, int32_t height, uint32_t flags);
void Graphics_ShutdownDisplay();
void Graphics_CreateDevice();
void Graphics_CreateSwapChain(void* window, int32_t width, int32_t height, uint32_t flags);
void Graphics_RecreateDevice();
bool Graphics_Present();
bool Graphics_WaitForVBlank();
void Graphics_DeviceBeginFrame();
void Graphics_DeviceEndFrame();
void Graphics_DrawFrameToBackBuffer();
void Graphics_CheckHResult(plat::gpu::HRESULT hr, const char* call, const char* file, int line);
#define GR_CHECK(hr, call) Graphics_CheckHResult((hr), (call), __FILE__, __LINE__)
void Graphics_SetAntialias(int32_t level);
void Graphics_SetVSync(bool on);
bool Graphics_GetPixel(int32_t x, int32_t y, double* outValue);
inline bool Graphics_ShadersSupported() { return true; }
inline void Graphics_NotifyModalDialog() {}
inline void Graphics_AfterSpriteInitTextures() {}
inline void Graphics_OnShutdownHook() {}
void Graphics_GetMonitorSize(int32_t* width, int32_t* height);
