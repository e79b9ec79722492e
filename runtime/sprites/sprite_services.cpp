/*
 * Hands out one shared table, built on the first call.
 */
#include "runtime/sprites/sprite_services.h"

SpriteServices& Sprite_Services() {
  static SpriteServices s;
  return s;
}
