// The OpenGL 4.5 core back end of the device interface (platform/gpu/gpu_api.h). Only the shell's
// start-up (and tests and benchmarks of this back end) name it.
#pragma once
#include <cstdint>

#include "platform/gpu/gpu_api.h"

namespace plat::gpu {

// A window context through SDL2 when window is an SDL window, else a headless EGL context.
// Returns null with a reason in `why` when no context can be made.
Backend* CreateGLBackend(void* window, const char** why);

// What the device has filled, summed since it was made or last reset, so that a frame's pixel
// work can be counted (benchmarks). A texel is one pixel of a target or copy.
struct GLFillCounters {
  uint64_t clearsAsked = 0;     // colour and depth/stencil clears asked for
  uint64_t clearsDone = 0;      // of those, the ones that reached their texture
  uint64_t clearsDropped = 0;   // dropped: the texture was overwritten whole first
  uint64_t clearTexels = 0;     // texels the clears done wrote
  uint64_t copies = 0;          // texture copies, resolves and window blits done
  uint64_t copiesAsClears = 0;  // copies of a texture that was only cleared, made that clear
  uint64_t copyTexels = 0;
  uint64_t copiesDeferred = 0;  // whole copies left for the target to stand for (no texel moved)
  uint64_t copiesSwapped = 0;   // of those, the ones whose source was overwritten whole: storage swapped
  uint64_t draws = 0;
  uint64_t drawnFragments = 0;  // fragments that reached a target; counted only when asked
};
GLFillCounters& GLCounters();
// Counting drawn fragments waits for every draw on an occlusion query: for counting runs only.
void GLSetCountFragments(bool on);

// The driver's fences outlive their signal (held_mutex_destroy.cpp): whether the process's
// pthread_mutex_destroy is the one that waits for a mutex's holder (it is when the executable
// exports it), how many destroys have waited so far, and how many are waiting now.
bool GLMutexDestroyWaitsForHolders();
uint64_t GLMutexDestroysThatWaited();
int32_t GLMutexDestroysWaiting();

}  // namespace plat::gpu
