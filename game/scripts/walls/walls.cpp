// The walls' shared pieces: the collision intake, the shadow and the rubble.
#include "game/scripts/walls/walls.h"

namespace game::walls {

// `holder` is written first because the damage is read back through it; it still names that
// instance afterwards. A damage of 4 with factor 0.5 takes 2 hit points.
void HitByNearest(CInstance* self, CInstance* other, V holder, int32_t object, double factor) {
  const bdl::Ctx c{self, other};
  SetMy(self, holder, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(object)));
  SubMy(self, V::hp, GetOn(self, other, My(self, holder), V::damage) * factor);
}

void HitByDifficulty(CInstance* self, double perDifficulty) {
  SubMy(self, V::hp, perDifficulty * GetGlobal(V::difficulty));
}

void MakeShadow(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  // GameMaker draws larger depths first, so the shadow lies under everything of a depth below 100.
  c.Call(F::instance_create_depth, Own(self, V::x) - 16.0, Own(self, V::y) - 26.0, bdl::Value(100.0),
         Object(wall_asset::kWallShadow));
}

void LeaveRubble(CInstance* self, CInstance* other, int32_t object, bool atDepth) {
  const bdl::Ctx c{self, other};
  // `f`, elsewhere the damage frame, holds an instance from here on.
  SetMy(self, V::f, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object)));
  // A piece made in the mode without walls is already gone: settings on it have no effect.
  if (!bdl::Truth(c.Call(F::instance_exists, My(self, V::f)))) return;
  SetOn(self, other, My(self, V::f), V::dies, Bool(false));
  if (atDepth) Set(self, other, My(self, V::f), V::depth, 100.0);
}

void StartPiece(CInstance* self, CInstance* other, bool canBurn, double hp) {
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_speed, 0.0);
  SetMy(self, V::canBurn, canBurn);
  SetMy(self, V::burnHp, 180.0);
  SetMy(self, V::burnTimer, 60.0);
  SetMy(self, V::shadowexists, false);
  SetMy(self, V::selected, false);
  SetGlobal(V::canselect, true);
  SetMy(self, V::hp, hp);
  SetMy(self, V::maxhp, hp);
  SetMy(self, V::f, 1.0);
  // Destroying the instance does not end this function: the line below still runs.
  if (!bdl::Truth(GetGlobal(V::walls))) c.Call(F::instance_destroy);
  SetOwn(self, V::image_index, 0.0);
}

void DrawPiece(CInstance* self, CInstance* other, TScriptRoutine material) {
  const bdl::Ctx c{self, other};
  // Must come first: it sets the sprite_index that scr_wall_sprites draws, and its own `f`, taken
  // from wall_hp, is overwritten by the ladder for ratios up to 1. With hp 45 of 100 the limits
  // 1.0 to 0.5 match, leaving frame 5.
  c.Run(material);
  DamageLadder(self, My(self, V::hp) / My(self, V::maxhp));
  c.Run(bdl_Script_scr_wall_sprites);
  c.Call(F::draw_sprite, Sprite(wall_asset::kDamageOverlay), My(self, V::f), Own(self, V::x), Own(self, V::y));
}

}  // namespace game::walls
