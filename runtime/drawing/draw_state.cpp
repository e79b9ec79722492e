#include "runtime/drawing/draw_state.h"

#include "runtime/fonts/text.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/sprites/draw_switches.h"
#include "runtime/world/dispatch/draw_switch.h"

void Drawing_ResetState() {
  Text_ResetState();  // the font and alignment, and the primitives' draw state
  Graphics_SetColour(0xFFFFFF);
  g_ShaderCornerId = false;
  World_SetDrawEventsEnabled(true);
  Sprite_DrawSwitches() = SpriteDrawSwitches{};
}

void Drawing_SetStartColour(uint32_t colour) { Graphics_SetColour(colour); }
