// The Necro skull (kind 20), summoned in a ring by the Necro Master: it flies straight out for its
// start-up time, then homes in on the nearest player with a bobbing flight; the more it is hurt,
// the faster it flies and the harder it bobs. It is drawn at its bobbing height while its
// collision stays at (x, y). Dead, it counts as a kill for its kind, gives essence and leaves
// remains by its cause of death.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

// Step steers the skull and works out drawx and drawy, which Draw uses in place of x and y; the
// end step handles death, and Destroy turns killedby into remains. Health as a fraction of maxhp
// drives both speed and bob. Create leaves startuptime at 0, so a skull homes from its first step
// unless its maker sets a longer time after creating it. The bob starts at its -20 limit with
// bobphase -1, so the first Step flips the phase to 1 and moves the picture downward.
void bdl_Object_obj_necroskull_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necroskull_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::maxhp, 10.0);
  SetMy(self, V::hp, My(self, V::maxhp));
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::drawx, 0.0);
  SetMy(self, V::drawy, 0.0);
  SetMy(self, V::startuptimemax, 0.0);
  SetMy(self, V::startuptime, My(self, V::startuptimemax));
  SetMy(self, V::bobmax, 20.0);
  SetMy(self, V::rez, My(self, V::bobmax) * -1.0);
  SetMy(self, V::bobphase, -1.0);
  SetMy(self, V::bobammount, 1.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::killedbycrit, false);
  SetMy(self, V::killedbyknockback, false);
  SetMy(self, V::df_money, 5.0);
  SetMy(self, V::enemy_id, 20.0);
  SetMy(self, V::killedby, 1.0);
  SetMy(self, V::shockcd, 0.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(3);
  SetMy(self, V::launch, false);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::i, 0.0);
  // Read after the initialiser, so it matches maxhp as that left it.
  SetMy(self, V::prevhp, My(self, V::maxhp));
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::bomb, 0.0);
  SetMy(self, V::dfscale, 1.0);
  SetMy(self, V::o, -1.0);
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::enemy_id, 20.0);
}

void bdl_Object_obj_necroskull_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necroskull_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // One factor from 0.75 to 1.00 is drawn per step and shared by the bearing, the speed and the
  // bob.
  const bdl::Value m = c.Call(F::irandom_range, bdl::Value(75.0), bdl::Value(100.0)) * 0.01;
  const bdl::Value health = My(self, V::hp) / My(self, V::maxhp);
  BDL_LINE(2);
  // During start-up neither speed nor direction is written, so the skull keeps the flight it was
  // given.
  if (My(self, V::startuptime) > 0.0) {
    SubMy(self, V::startuptime, 1.0);
  } else if (enemy::Exists(self, other, obj::kParent)) {
    // The existence test above guards this: with no player there would be no instance to read a
    // position from.
    SetMy(self, V::i, enemy::Nearest(self, other, obj::kParent));
    const bdl::Value p = My(self, V::i);
    // The bearing itself is scaled by the step's factor, not offset.
    SetOwn(self, V::direction,
           m * c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, p, V::x),
                      Get(self, other, p, V::y)));
    // At full health this is 1 times the factor, so 0.75 to 1; at half health 1.5 to 2; close to
    // death it nears 2.25 to 3.
    SetOwn(self, V::speed, m * (3.0 - health * 2.0));
  } else {
    // With no player left the skull stops where it is, but the code below still makes it bob.
    SetOwn(self, V::speed, 0.0);
    SetOwn(self, V::direction, 0.0);
  }
  BDL_LINE(3);
  SetMy(self, V::drawx, Own(self, V::x));
  // The limits are tested before the move, so the step that reaches 20 or -20 still goes the old
  // way and the next one turns.
  if (My(self, V::rez) >= My(self, V::bobmax) || My(self, V::rez) <= My(self, V::bobmax) * -1.0)
    SetMy(self, V::bobphase, My(self, V::bobphase) * -1.0);
  // Full health gives up to 1 pixel a step, half health up to 3, and near death almost 5.
  SetMy(self, V::bobammount, m * (5.0 - health * 4.0));
  if (My(self, V::bobphase) == 1.0)
    AddMy(self, V::rez, My(self, V::bobammount));
  else
    SubMy(self, V::rez, My(self, V::bobammount));
  // Only the drawn height takes the bob; adding it to y would move the collision shape and build
  // up from step to step.
  SetMy(self, V::drawy, Own(self, V::y) + My(self, V::rez));
}

void bdl_Object_obj_necroskull_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necroskull_Step_2");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_sprite_layering, Object(boss_asset::kMWall), bdl::Value(4.0));
  BDL_LINE(2);
  // Death is handled in the end step, after this step's collisions have taken their damage.
  DeathAndPoison(self, other);
}

void bdl_Object_obj_necroskull_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necroskull_Draw_0");
  const bdl::Ctx c{self, other};
  const bdl::Value white(16777215.0), none(0.0);
  // The angle is fixed at 0, so the skull stays upright whatever its heading.
  c.Call(F::draw_sprite_ext, Sprite(boss_asset::kSkull), Own(self, V::image_index), My(self, V::drawx),
         My(self, V::drawy), Own(self, V::image_xscale), Own(self, V::image_yscale), none, white,
         Own(self, V::image_alpha));
  // The second sprite sits 16 pixels lower and keeps its own alpha of 0.75, so a change of
  // image_alpha does not reach it.
  c.Call(F::draw_sprite_ext, Sprite(boss_asset::kSkullUnder), Own(self, V::image_index), My(self, V::drawx),
         My(self, V::drawy) + 16.0, Own(self, V::image_xscale), Own(self, V::image_yscale), none, white,
         bdl::Value(0.75));
}

void bdl_Object_obj_necroskull_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necroskull_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_addEnemyDeathCount);
  c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  BDL_LINE(2);
  auto roll = [&](double low, double high) { return c.Call(F::irandom_range, bdl::Value(low), bdl::Value(high)); };
  // Create starts killedby at 1, the spinning body; a different cause has to be written before the
  // skull is destroyed.
  const bdl::Value cause = My(self, V::killedby);
  if (cause == 1.0) {
    SetMy(self, V::f, enemy::CreateHere(self, other, boss_asset::kZuvudoBody));
    const bdl::Value f = My(self, V::f);
    Set(self, other, f, V::direction, c.Call(F::irandom, bdl::Value(360.0)));
    Set(self, other, f, V::speed, roll(3, 6));
    SetOn(self, other, f, V::spin, roll(10, 12));
    SetOn(self, other, f, V::life, 180.0);
    Set(self, other, f, V::sprite_index, Sprite(boss_asset::kSkullDeath));
    // Copying the frame and both scales makes the remains take over from the skull as it last
    // looked; the zero image_speed below then holds that frame.
    for (V copied : {V::image_index, V::image_xscale, V::image_yscale}) Set(self, other, f, copied, Own(self, copied));
    Set(self, other, f, V::image_speed, 0.0);
  } else if (cause == 2.0) {
    enemy::FlingCorpse(self, other);
  } else if (cause == 3.0) {
    // The head keeps its own sprite and scale, and flies off faster than the body above, 7 to 12
    // against 3 to 6, with a slower spin.
    SetMy(self, V::f, enemy::CreateHere(self, other, boss_asset::kZuvudoHead));
    const bdl::Value f = My(self, V::f);
    Set(self, other, f, V::direction, c.Call(F::irandom, bdl::Value(360.0)));
    Set(self, other, f, V::speed, roll(7, 12));
    SetOn(self, other, f, V::spin, roll(4, 7));
    SetOn(self, other, f, V::life, 180.0);
  } else if (cause == 4.0) {
    c.Run(bdl_Script_scr_dust);
  } else {
    // A cause outside 1 to 4 creates no remains, just this effect at the collision position, not
    // at the bobbing height.
    c.Call(F::effect_create_above, bdl::Value(7.0), Own(self, V::x), Own(self, V::y), bdl::Value(1.0),
           bdl::Value(8388736.0));
  }
}

void bdl_Object_obj_necroskull_Collision_obj_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necroskull_Collision_obj_bullet");
  ShotIntake(self, other, boss_asset::kBullet, V::g, AttackerGuard::kDamageOnly, std::nullopt);
}

// Passes the same guard and the same empty last argument as the obj_bullet event; only the bullet
// object differs.
void bdl_Object_obj_necroskull_Collision_obj_bullet4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necroskull_Collision_obj_bullet4");
  ShotIntake(self, other, boss_asset::kBullet4, V::g, AttackerGuard::kDamageOnly, std::nullopt);
}
