// An instance drawing its own sprite.
#include "runtime/core/error_report.h"
#include "runtime/world/instances/instance.h"
#include "runtime/sprites/sprite.h"

void CInstance::DrawSelf() {
  const CSprite* sprite = Sprite_Get(spriteIndex);
  if (!sprite) {
    Error_Report("Trying to draw non-existing sprite.");
    return;
  }
  // The sprite's instance operation reads the fields through the sprites hooks and marks the
  // instance as the drawing one for skeleton sprites.
  sprite->DrawInstance(this);
}
