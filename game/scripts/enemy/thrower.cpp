// The chase's axis moves, the wall-breakers' target, the windup and its glow, and the first-step
// replacement and the death shared by the archer and the bomber.
#include "game/scripts/enemy/thrower.h"

namespace game::enemy {

// `dir` holds one code for both axes, so a later decision replaces an earlier one. A target to the
// lower right sets 1 and steps right, then sets 3 and steps down, which gives a diagonal step and
// leaves 3 for the next call.
void WalkToward(CInstance* self, CInstance* other, const bdl::Value& target, ChaseFacing facing) {
  const auto dirIs = [&](double code) { return My(self, V::dir) == code; };
  // The scale is negative going right and positive going left. It changes as soon as the direction
  // is decided, even if a solid then refuses the step.
  const auto face = [&](double sign) {
    if (facing == ChaseFacing::kUnit) SetOwn(self, V::image_xscale, sign);
    if (facing == ChaseFacing::kDrawScale) SetOwn(self, V::image_xscale, My(self, V::dfscale) * sign);
  };
  if (Get(self, other, target, V::x) > Own(self, V::x)) {
    SetMy(self, V::dir, 1.0);
    face(-1.0);
  }
  if (dirIs(1)) StepUnlessSolid(self, other, 1, 0);
  // x is read again after the step right, so an overshoot is answered at once: from x 100 with
  // `spd` 3 and the target at 102, the unit goes to 103, then turns and steps back to 100.
  if (Get(self, other, target, V::x) < Own(self, V::x)) {
    SetMy(self, V::dir, 2.0);
    face(1.0);
  }
  if (dirIs(2)) StepUnlessSolid(self, other, -1, 0);
  // The vertical decisions do not call `face`, so the unit keeps its last horizontal facing.
  if (Get(self, other, target, V::y) > Own(self, V::y)) SetMy(self, V::dir, 3.0);
  if (dirIs(3)) StepUnlessSolid(self, other, 0, 1);
  if (Get(self, other, target, V::y) < Own(self, V::y)) SetMy(self, V::dir, 4.0);
  if (dirIs(4)) StepUnlessSolid(self, other, 0, -1);
}

// Sprite and animation speed are set before the player is looked for, so without a player the unit
// still shows its walk and `target` keeps its old value. A speed of 3 animates at 0.6.
void ChaseNearestPlayer(CInstance* self, CInstance* other, const bdl::Value& speed, int32_t sprite) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::spd, speed);
  SetOwn(self, V::sprite_index, Sprite(sprite));
  SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  if (!Exists(self, other, obj::kParent)) return;
  SetMy(self, V::target, Nearest(self, other, obj::kParent));
  if (!bdl::Truth(c.Call(F::instance_exists, My(self, V::target)))) return;
  WalkToward(self, other, My(self, V::target), ChaseFacing::kNone);
}

// The player is not checked for here, so the caller has to test that the result exists before
// reading from it.
bdl::Value WallElsePlayer(CInstance* self, CInstance* other) {
  if (Exists(self, other, enemy_asset::kWallWood)) return Nearest(self, other, enemy_asset::kWallWood);
  return Nearest(self, other, obj::kParent);
}

void PlayerInsteadOfEdgeWall(CInstance* self, CInstance* other) {
  const bdl::Value wall = My(self, V::target);
  // One coordinate at exactly 0 is enough. The target must exist by now, since its position is
  // read.
  if (Get(self, other, wall, V::x) == 0.0 || Get(self, other, wall, V::y) == 0.0)
    SetMy(self, V::target, Nearest(self, other, obj::kParent));
}

bool ChaseWallOrPlayer(CInstance* self, CInstance* other, ChaseFacing facing) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::target, WallElsePlayer(self, other));
  // This test has to come before the edge check and the walk, which both read the target's
  // position.
  if (!bdl::Truth(c.Call(F::instance_exists, My(self, V::target)))) return false;
  PlayerInsteadOfEdgeWall(self, other);
  WalkToward(self, other, My(self, V::target), facing);
  return true;
}

void StartWindup(CInstance* self, CInstance* other, int32_t sprite, double imageSpeed, double pause) {
  SetOwn(self, V::sprite_index, Sprite(sprite));
  SetOwn(self, V::image_index, 0.0);
  SetOwn(self, V::image_speed, imageSpeed);
  SetMy(self, V::windup, 4.0);
  SetMy(self, V::delay, pause);
  // Round 100 gives 190 and round 360 gives 60; round 400 would give 40 and is raised to 60 below.
  SetMy(self, V::cooldown, 240.0 - GetGlobal(V::rnd) / 2.0);
  if (My(self, V::cooldown) <= 60.0) SetMy(self, V::cooldown, 60.0);
}

void DrawWindupGlow(CInstance* self, CInstance* other, bool mirrored) {
  const bdl::Ctx c{self, other};
  if (!(My(self, V::windup) > 0.0)) return;
  const bdl::Value white(16777215.0), zero(0.0), far(1000.0);
  // The glow shrinks as `delay` runs down: 2.5 times the size at 50, the sprite's own size at 20.
  const bdl::Value size = 0.05 * My(self, V::delay);
  const bdl::Value xscale = mirrored ? size * Own(self, V::image_xscale) : size;
  const bdl::Value yscale = mirrored ? size * Own(self, V::image_yscale) : size;
  c.Call(F::gpu_set_fog, Bool(true), white, zero, far);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), zero, Own(self, V::x), Own(self, V::y), xscale, yscale, zero,
         white, bdl::Value(0.25));
  // Fog is a global draw state; left on, it would also whiten whatever is drawn next.
  c.Call(F::gpu_set_fog, Bool(false), white, zero, far);
}

void FlingCorpse(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::f, CreateHere(self, other, enemy_asset::kDeathAnimation2));
  const bdl::Value f = My(self, V::f);
  SetOn(self, other, f, V::player, 2.0);
  SetOn(self, other, f, V::spin, 7.0);
  Set(self, other, f, V::speed, 16.0);
  // The corpse takes the sprite the unit shows at this moment, so it matches the pose it died in.
  Set(self, other, f, V::sprite_index, Own(self, V::sprite_index));
  Set(self, other, f, V::direction, c.Call(F::random, bdl::Value(360.0)));
}

void ReplaceOnFirstStep(CInstance* self, CInstance* other, double n, int32_t replacement) {
  const bdl::Ctx c{self, other};
  // Both ends of irandom_range are included, so n = 4 means one chance in five. Below difficulty 2
  // no random number is drawn.
  if (GetGlobal(V::difficulty) >= 2.0 && c.Call(F::irandom_range, bdl::Value(0.0), bdl::Value(n)) == 0.0) {
    CreateHere(self, other, replacement);
    // Both flags must be cleared before instance_destroy, because the Destroy event runs during
    // that call and RangedUnitDeath reads them to decide on rewards and remains.
    SetMy(self, V::makebody, false);
    SetMy(self, V::countsaskill, false);
    c.Call(F::instance_destroy);
  }
  SetMy(self, V::checked, true);
}

void RangedUnitDeath(CInstance* self, CInstance* other, double goldOdds, TScriptRoutine gibs) {
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(My(self, V::makebody))) return;
  // `countsaskill` holds back only the kill count; the other rewards are still paid.
  if (bdl::Truth(My(self, V::countsaskill))) SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  c.Run(bdl_Script_scr_money_drop, My(self, V::df_money));
  c.Run(bdl_Script_scr_deathdamage);
  c.Run(bdl_Script_scr_xpfromenemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_addEnemyDeathCount);
  if (bdl::Truth(GetGlobal(V::enemies_drop_items))) c.Run(bdl_Script_scr_item_drop_formula, My(self, V::enemy_id));
  // irandom includes its upper bound, so goldOdds 9 pays one time in ten.
  if (c.Call(F::irandom, bdl::Value(goldOdds)) == goldOdds) {
    SetMy(self, V::g, CreateHere(self, other, obj::kGoldGet));
    SetOn(self, other, My(self, V::g), V::amount, 1.0);
  }
  // The coin is tossed for every cause of death, though only cause 1 uses it. A `killedby` outside
  // 1 to 4 leaves no remains.
  const bool corpse = c.Call(F::irandom, bdl::Value(1.0)) == 1.0;
  const bdl::Value cause = My(self, V::killedby);
  if (corpse && cause == 1.0) c.Run(bdl_Script_scr_zuvudo_body);
  if (cause == 2.0) FlingCorpse(self, other);
  if (cause == 3.0) c.Run(gibs);
  if (cause == 4.0) c.Run(bdl_Script_scr_dust);
}

}  // namespace game::enemy
