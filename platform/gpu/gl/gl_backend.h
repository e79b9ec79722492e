// The OpenGL 4.5 core back end of the device interface (platform/gpu/gpu_api.h). Only the shell's
// start-up (and tests and benchmarks of this back end) name it.
#pragma once

#include "platform/gpu/gpu_api.h"

namespace plat::gpu {

// A window context through SDL2 when window is an SDL window, else a headless EGL context.
// Returns null with a reason in `why` when no context can be made.
Backend* CreateGLBackend(void* window, const char** why);

}  // namespace plat::gpu
