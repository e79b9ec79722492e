/*
 * Resets, captures and restores draw state that is spread over the text, graphics, camera, matrix
 * and sprite code. The start colour kept here survives a text and colour reset, while a full reset
 * returns it to white. Drawing_KeepState hands back a function that restores the captured state
 * when called, and Drawing_ReportHeld names the font and surfaces still in use to a census.
 */
#include "runtime/drawing/draw_state.h"

#include <memory>

#include "runtime/core/metering/metered_creations.h"
#include "runtime/drawing/matrix_stack.h"
#include "runtime/graphics/graphics_state_keep.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/sprites/draw_switches.h"
#include "runtime/world/dispatch/draw_switch.h"

namespace {
uint32_t g_startColour = 0xFFFFFF;  // the draw colour a game starts with (colour bits only)
}  // namespace

void Drawing_ResetState() {
  g_startColour = 0xFFFFFF;
  Text_ResetState();  // the font and alignment, and the primitives' draw state
  // Must follow Text_ResetState, which also resets the primitives' draw state and would undo a
  // colour set earlier.
  Graphics_SetColour(g_startColour);
  g_ShaderCornerId = false;
  World_SetDrawEventsEnabled(true);
  Sprite_DrawSwitches() = SpriteDrawSwitches{};
}

void Drawing_SetStartColour(uint32_t colour) {
  // Only the colour bits are kept for later resets, while the current colour receives the value
  // unmasked.
  g_startColour = colour & 0xFFFFFF;
  Graphics_SetColour(colour);
}

void Drawing_KeepStartColour() { g_startColour = Graphics_GetColour() & 0xFFFFFF; }

void Drawing_ResetTextAndColour() {
  Text_ResetState();
  Graphics_SetColour(g_startColour);
}

std::function<void()> Drawing_KeepState() {
  // std::function needs a copyable callable, so the keep is shared: copies of the returned
  // function restore from the same one.
  auto graphics = std::make_shared<GraphicsStateKeep>();
  std::function<void()> matrices = MatrixStack_Keep();
  const CCamera* active = CCameraManager::GetActive();
  return [graphics, matrices, font = Text_GetFont(), halign = Text_GetHAlign(), valign = Text_GetVAlign(),
          camera = active ? active->id : -1, cornerId = g_ShaderCornerId, drawEvents = World_DrawEventsEnabled(),
          switches = Sprite_DrawSwitches()] {
    graphics->Restore();
    matrices();
    if (Text_GetFont() != font) Text_SetFont(font);
    Text_SetHAlign(halign);
    Text_SetVAlign(valign);
    const CCamera* now = CCameraManager::GetActive();
    // Ids are compared, not pointers, with -1 standing for no active camera on both sides, so an
    // unchanged camera is not activated again.
    if ((now ? now->id : -1) != camera) CCameraManager::SetActive(camera);
    g_ShaderCornerId = cornerId;
    World_SetDrawEventsEnabled(drawEvents);
    Sprite_DrawSwitches() = switches;
  };
}

void Drawing_ReportHeld(MeteredCensus& census) {
  census.Ref(REFTYPE_FONT, Text_GetFont());
  census.Ref(REFTYPE_SURFACE, Surface_GetApplicationId());
  // (Only the surfaces the run made can be the ones in question: the others stay whatever names them.)
  for (const int32_t id : Surface_Ids())
    if (census.MadeByRun(REFTYPE_SURFACE, id) && Surface_IsTarget(id)) census.Ref(REFTYPE_SURFACE, id);
}
