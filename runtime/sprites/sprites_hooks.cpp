/*
 * Returns the single hook table, created on first use.
 */
#include "runtime/sprites/sprites_hooks.h"

SpritesHooks& Sprites_Hooks() {
  static SpritesHooks hooks;
  return hooks;
}
