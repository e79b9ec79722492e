// Internal header of the sprite collision code: box edges rounded to whole pixels.
#pragma once
#include <cstdint>

// Box edges to whole pixels, exact above -32768.
inline float Collision_FloorEdge(float v) { return float(int32_t(v + 32768.0f) - 32768); }
inline float Collision_CeilEdge(float v) { return float(32768 - int32_t(32768.0f - v)); }
