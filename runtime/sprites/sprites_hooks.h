// What the sprites area needs of the areas above it, as one hook table the shell's start-up
// fills. Every entry starts at null: without the area above, the caller does without.
#pragma once

struct SpritesHooks {
  // The profiler's scopes (called only while g_ProfilerOn): internal phase 6, node 3 is
  // "PreciseCollision".
  void (*profilerPush)(int kind, int index) = nullptr;
  void (*profilerPop)() = nullptr;
};
SpritesHooks& Sprites_Hooks();
