// Internal header of the sprite collision code: the profiler scope "PreciseCollision" around a
// pixel-exact test, and box edges rounded to whole pixels.
#pragma once
#include <cstdint>

#include "runtime/code/code_unit.h"
#include "runtime/sprites/sprites_hooks.h"

struct PreciseCollisionScope {
  bool on = g_ProfilerOn && Sprites_Hooks().profilerPush;
  PreciseCollisionScope() {
    if (on) Sprites_Hooks().profilerPush(6, 3);
  }
  ~PreciseCollisionScope() {
    if (on && Sprites_Hooks().profilerPop) Sprites_Hooks().profilerPop();
  }
  PreciseCollisionScope(const PreciseCollisionScope&) = delete;
  PreciseCollisionScope& operator=(const PreciseCollisionScope&) = delete;
};

// Box edges to whole pixels, exact above -32768.
inline float Collision_FloorEdge(float v) { return float(int32_t(v + 32768.0f) - 32768); }
inline float Collision_CeilEdge(float v) { return float(32768 - int32_t(32768.0f - v)); }
