// An instance drawing its own sprite, and what sprite drawing reads of an instance.
#include "runtime/core/error_report.h"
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
