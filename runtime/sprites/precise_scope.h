// The profiler scope "PreciseCollision" around a pixel-exact test (internal header of the sprite
// collision code).
#pragma once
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
