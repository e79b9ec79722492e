// An instance drawing its own sprite, what sprite drawing reads of an instance, and the events a
// skeleton performs on the instance it is drawn or boxed for.
#include "runtime/core/error_report.h"
#include "runtime/ds/ds_map.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/instance.h"
#include "runtime/sprites/sprite.h"

SpriteInstanceState CInstance::SpriteDrawState(const CSprite* sprite) {
  SpriteInstanceState st{double(GetImageIndex()), x, y, image_xscale, image_yscale, image_angle,
                         uint32_t(image_blend), image_alpha};
  st.instance = this;
  if (sprite && sprite->kind == SPRITE_KIND_SKELETON && sprite->skeleton) st.skeleton = GetSkeletonInstance();
  return st;
}

void CInstance::DrawSelf() {
  const CSprite* sprite = Sprite_Get(spriteIndex);
  if (!sprite) {
    Error_Report("Trying to draw non-existing sprite.");
    return;
  }
  // The sprite's instance operation marks the instance as the drawing one for skeleton sprites.
  sprite->DrawInstance(SpriteDrawState(sprite));
}

void Instance_PerformSkeletonEvent(CInstance* inst, int32_t subtype, int32_t eventData) {
  if (eventData < 0) {
    Perform_Event(inst, inst, EVENT_OTHER, subtype);
    return;
  }
  // event_data names the map while the event runs; a map the event did not take is destroyed.
  EventContext& context = Event_Context();
  const int32_t previous = context.eventDataMap;
  context.eventDataMap = eventData;
  Perform_Event(inst, inst, EVENT_OTHER, subtype);
  if (Event_Context().eventDataMap == eventData) DSMap_DestroyByIndex(eventData);
  Event_Context().eventDataMap = previous;
}
