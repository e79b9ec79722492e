// The Necro Master (kind 19): a 300-step summoning ring with its health held full, then four
// phases that follow its health. Crossing 75, 50 or 25 % starts a 360-step pause (health held at
// the threshold, the boss a flicker of ghost images) with a skull ring half-way through; otherwise
// the boss script blinks, glides, chases and fires the phase's volleys. It takes half of a player
// explosion's damage and the full damage of Dodize's tenth-gun bullet; the parent gives the rest.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

namespace {

// Step drives the boss and Draw shows it, and they share the instance's phase, active, init and
// invtime. While phase is 0, Step counts init down and Draw turns the ring; once init is spent,
// Step runs AdvancePhases and then the boss script, and Draw picks the fighting or the paused
// picture by active. Some state moves in Draw itself: the ring's percent and drawAngle, the random
// alpha, the speed zeroed in a pause and the facing in xdir. The collision events take hits, the
// end step deals with damage numbers and death, and Destroy pays out.
constexpr double kNecroWhite = 16777215;

// Draws from the sprite field, not sprite_index, so the body can still be shown in a pause, when
// sprite_index is -1. Multiplying by xdir mirrors the picture and leaves image_xscale alone; the
// position is a parameter so that the ghost images can be offset.
void DrawBody(CInstance* self, CInstance* other, const bdl::Value& x, const bdl::Value& y) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_sprite_ext, My(self, V::sprite), Own(self, V::image_index), x, y,
         Own(self, V::image_xscale) * My(self, V::xdir), Own(self, V::image_yscale), Own(self, V::image_angle),
         bdl::Value(kNecroWhite), Own(self, V::image_alpha));
}

// The intro: ten copies of the object's own sprite on a turning ring that widens along the ring
// curve and fades in.
void DrawSummoningRing(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  // One draw adds 1/300, matching the 300 steps that Create puts in init; change the two together
  // or the ring ends early or late.
  AddMy(self, V::percent, 1.0 / 300.0);
  SetMy(self, V::position, c.Call(F::animcurve_channel_evaluate, My(self, V::curveRadius), My(self, V::percent)));
  const bdl::Value start = My(self, V::startRadius);
  // The inner part comes to startRadius plus the curve's value. With startRadius 1, a curve value
  // of 20 gives (1 + 20) * 3 = 63 pixels.
  const bdl::Value radius = (start + ((start + 1.0) - start) * My(self, V::position)) * 3.0;
  AddMy(self, V::drawAngle, 3.0);
  // The copies stand 360 / 10 = 36 degrees apart, and drawAngle turns them all by 3 degrees a
  // draw. The instance's own i is the counter and is left at 0.
  for (SetMy(self, V::i, 10.0); My(self, V::i) >= 1.0; SubMy(self, V::i, 1.0)) {
    const bdl::Value theta = c.Call(F::degtorad, My(self, V::i) * 360.0 / 10.0 + My(self, V::drawAngle));
    // Alpha is percent / 1.5, so the ring reaches only about 0.67 when percent is 1.
    c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), bdl::Value(0.0),
           Own(self, V::x) + radius * c.Call(F::cos, theta), Own(self, V::y) + radius * c.Call(F::sin, theta),
           bdl::Value(1.0), bdl::Value(1.0), bdl::Value(0.0), bdl::Value(kNecroWhite), My(self, V::percent) / 1.5);
  }
}

void DrawFighting(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_draw_trail, bdl::Value(128.0), bdl::Value(8.0), bdl::Value(8388736.0), bdl::Value(-1.0),
        Bool(false), bdl::Value(Own(self, V::speed) > 3.0 ? 0.5 : 0.0));
  SetMy(self, V::sprite, Sprite(boss_asset::kNecroBody));
  // Puts back the sprite that DrawPaused took away; without it sprite_index would stay -1 after a
  // pause.
  SetOwn(self, V::sprite_index, Sprite(boss_asset::kNecroBody));
  // The flicker deepens with the phase: phase 1 draws alpha from 0.84 to 1.00, phase 4 from 0.39
  // to 1.00.
  const bdl::Value low = 99.0 - My(self, V::phase) * 15.0;
  SetOwn(self, V::image_alpha, c.Call(F::irandom_range, low, bdl::Value(100.0)) * 0.01);
  DrawBody(self, other, Own(self, V::x), Own(self, V::y));
}

// The pause: no sprite of its own, a flicker at its start and end, and phase x 6 + 1 ghost
// images scattered ever wider around the boss.
void DrawPaused(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetOwn(self, V::speed, 0.0);
  SetMy(self, V::sprite, Sprite(boss_asset::kNecroBody));
  // Without a sprite the instance also has no collision shape, unless a separate mask is set.
  SetOwn(self, V::sprite_index, -1.0);
  const bdl::Value invtime = My(self, V::invtime), invtimemax = My(self, V::invtimemax);
  // Tests for one value, 359 of 360, so the sound is not started again on every draw of the pause.
  if (invtime == invtimemax - 1.0) c.Run(bdl_Script_scr_hurtsound, Sound(boss_asset::kPhaseSound));
  // With invtimemax 360 the flicker shows while invtime is above 306 and again from 60 down. In
  // between alpha is 0, which hides the ghost images too, since DrawBody uses the same alpha.
  if (invtime / invtimemax > 0.85 || invtime <= 60.0)
    SetOwn(self, V::image_alpha, c.Call(F::irandom_range, bdl::Value(5.0), bdl::Value(100.0)) * 0.01);
  else
    SetOwn(self, V::image_alpha, 0.0);
  // The pass with i at 0 has no spread and draws at the boss's own place. In phase 2 the loop runs
  // to 12, giving 13 images, the last up to 60 pixels off on each axis.
  for (SetMy(self, V::i, 0.0); My(self, V::i) <= My(self, V::phase) * 6.0; AddMy(self, V::i, 1.0)) {
    const bdl::Value spread = My(self, V::i) * 5.0;
    const bdl::Value ox = c.Call(F::irandom_range, spread * -1.0, spread);
    const bdl::Value oy = c.Call(F::irandom_range, spread * -1.0, spread);
    DrawBody(self, other, Own(self, V::x) + ox, Own(self, V::y) + oy);
  }
}

}  // namespace

void bdl_Object_obj_necromaster_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necromaster_Create_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kX("x"), kY("y"), kRadius("radius"), kSpeed("speed"), kAlpha("Alpha");
  BDL_LINE(1);
  SetMy(self, V::startX, Own(self, V::x));
  SetMy(self, V::startY, Own(self, V::y));
  SetMy(self, V::startRadius, 1.0);
  SetMy(self, V::startSpeed, 1.0);
  SetMy(self, V::startAlpha, 1.0);
  SetMy(self, V::percent, 0.0);
  BDL_LINE(2);
  const bdl::Value blink = AssetRef(boss_asset::kBlinkCurve, REFTYPE_ANIMCURVE);
  const bdl::Value ring = AssetRef(boss_asset::kRingCurve, REFTYPE_ANIMCURVE);
  SetMy(self, V::curveX, c.Call(F::animcurve_get_channel, blink, kX));
  SetMy(self, V::curveY, c.Call(F::animcurve_get_channel, blink, kY));
  SetMy(self, V::curveRadius, c.Call(F::animcurve_get_channel, ring, kRadius));
  SetMy(self, V::curveSpeed, c.Call(F::animcurve_get_channel, blink, kSpeed));
  SetMy(self, V::curveAlpha, c.Call(F::animcurve_get_channel, blink, kAlpha));
  BDL_LINE(3);
  SetMy(self, V::drawAngle, 0.0);
  SetMy(self, V::phasing, true);
  SetMy(self, V::invtimemax, 360.0);
  SetMy(self, V::enemy_id, 19.0);
  BDL_LINE(4);
  // Runs after enemy_id is set and before the health and damage below, so those values replace
  // whatever the initialiser gave them.
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(5);
  SetMy(self, V::active, true);
  SetMy(self, V::phase, 0.0);
  SetMy(self, V::mcd, 0.0);
  SetMy(self, V::sprite, Sprite(boss_asset::kNecroBody));
  SetOwn(self, V::depth, -1000.0);
  SetMy(self, V::init, 300.0);
  SetMy(self, V::invtime, 0.0);
  SetMy(self, V::xdir, 1.0);
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::i, 0.0);
  BDL_LINE(6);
  // Health scales with the number of players: a multiplier of 1.5 and 2 players give 4000 * 1.5 *
  // 2 = 12000. maxhp is copied afterwards so that it holds the scaled figure.
  SetMy(self, V::hp, 4000.0 * GetGlobal(V::enemyHPMultiplier) * GetGlobal(V::players));
  SetMy(self, V::maxhp, My(self, V::hp));
  SetMy(self, V::damage, 2.5);
  BDL_LINE(7);
  EnemyModelDefaults(self);
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::windup, 0.0);
}

void bdl_Object_obj_necromaster_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necromaster_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // The 300th step brings init to 0, and the test below passes in that same step. Once phase
  // leaves 0, init is no longer touched here and the test keeps passing.
  if (My(self, V::phase) == 0.0) {
    SubMy(self, V::init, 1.0);
    SetMy(self, V::invtime, 2.0);
    SetMy(self, V::sprite, Sprite(boss_asset::kNecroBody));
  }
  BDL_LINE(2);
  SetOwn(self, V::image_speed, 1.0);
  BDL_LINE(3);
  if (My(self, V::init) <= 0.0) {
    AdvancePhases(self, My(self, V::invtimemax));
    BDL_LINE(4);
    // Half of 360 is 180, and round keeps the comparison on a whole number if invtimemax is odd.
    // The test follows AdvancePhases, and cooldown is cleared before the boss script runs in the
    // same step.
    if (My(self, V::invtime) == c.Call(F::round, My(self, V::invtimemax) / 2.0)) {
      c.Run(bdl_Script_scr_shootnecroskull);
      SetMy(self, V::cooldown, 0.0);
    }
    BDL_LINE(5);
    c.Run(bdl_Script_scr_necromaster);
  }
  BDL_LINE(6);
  // Outside the init test, so it runs during the summoning as well.
  c.Run(bdl_Script_scr_spherehealth);
}

// The end step comes after the collision events, so both calls work on health that already
// includes this step's hits.
void bdl_Object_obj_necromaster_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necromaster_Step_2");
  BDL_LINE(1);
  DamageNumber(self, other);
  BDL_LINE(2);
  DeathAndPoison(self, other);
}

void bdl_Object_obj_necromaster_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necromaster_Draw_0");
  const bdl::Value phase = My(self, V::phase);
  if (phase == 0.0) {
    DrawSummoningRing(self, other);
    return;
  }
  // A phase outside 0 to 4 draws nothing and leaves xdir unchanged.
  if (!(phase == 1.0 || phase == 2.0 || phase == 3.0 || phase == 4.0)) return;
  if (bdl::Truth(My(self, V::active)))
    DrawFighting(self, other);
  else
    DrawPaused(self, other);
  BDL_LINE(5);
  const bdl::Value x = Own(self, V::x), previous = Own(self, V::xprevious);
  // Moving right gives -1 and moving left 1; a boss that has not moved sideways keeps its facing.
  // The body is already drawn by now, so a turn shows from the next draw.
  if (x != previous) SetMy(self, V::xdir, x > previous ? -1.0 : 1.0);
}

// This is the Draw GUI event, so the health bar is placed on the screen and not in the room.
void bdl_Object_obj_necromaster_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necromaster_Draw_64");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_draw_boss_health, Sprite(boss_asset::kNecroBody), bdl::Value(0.0));
}

void bdl_Object_obj_necromaster_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necromaster_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_deathdamage);
  BDL_LINE(2);
  // The gold piece must exist before its amount can be written, so its reference is kept in f.
  SetMy(self, V::f, enemy::CreateHere(self, other, obj::kGoldGet));
  SetOn(self, other, My(self, V::f), V::amount, 50.0);
  BDL_LINE(3);
  c.Run(bdl_Script_scr_money_drop, bdl::Value(50000.0));
  BDL_LINE(4);
  c.Run(bdl_Script_scr_xpfromenemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  BDL_LINE(5);
  c.Run(bdl_Script_scr_addEnemyDeathCount);
}

void bdl_Object_obj_necromaster_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necromaster_Collision_obj_player_explosion");
  ExplosionIntake(self, other, 2.0, std::nullopt);
}

void bdl_Object_obj_necromaster_Collision_obj_bullet4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necromaster_Collision_obj_bullet4");
  ShotIntake(self, other, boss_asset::kBullet4, V::g, AttackerGuard::kWholeHit, bdl::Value(10.0));
}
