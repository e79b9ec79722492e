// Rur's attacks. scr_medic_throw() ... scr_medic_throw10(): one healthpack
// thrown along the facing, with the level's speed and life, at scale 0.6, owned
// by the thrower, who is held in the throw pose. scr_medicbomb(): a healing
// ring at Rur once the ring has reloaded. scr_medic_shot(): a heal shot just
// ahead, with the shot pose and a cooldown. The objects' own Create events set
// their strength; these scripts overwrite the look, motion, life and owner.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kMedicPack = 42, kMedicRing = 20, kMedicShot = 82, kMedicPackSprite = 165, kMedicShotSprite = 560;

// One row of the table below; speed and life are written onto the pack after its creation.
struct MedicThrowLevel {
  double speed, life;
};
// Indexed by attack level minus one, in the same order as the dispatch's list of throw scripts.
// Levels 4 to 6 share the row {8, 45}; levels 9 and 10 fly slower, at 6, but carry the largest
// life values.
constexpr MedicThrowLevel kMedicThrows[10] = {{8, 30}, {8, 35}, {8, 40}, {8, 45}, {8, 45},
                                              {8, 45}, {8, 50}, {8, 55}, {6, 60}, {6, 80}};

// Creates the object at the player's own position and leaves it in the player's i, which the next
// creation overwrites; callers work on the returned value.
bdl::Value MedicCreate(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object));
  SetMy(self, V::i, made);
  return My(self, V::i);
}

// Flight, drawn angle and owner of a thrown or shot instance, from the thrower.
void MedicAim(CInstance* self, CInstance* other, const bdl::Value& made, double scale) {
  // Built-in variables go through Set; those the objects define themselves, such as playerid and
  // life, go through SetOn.
  Set(self, other, made, V::image_xscale, scale);
  Set(self, other, made, V::image_yscale, scale);
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, made, V::direction, facing);
  Set(self, other, made, V::image_angle, facing);
  SetOn(self, other, made, V::playerid, My(self, V::playerid));
}

// Sets no cooldown, so delay alone paces the throws: while it is above 0 the step shows the pose
// and never reaches the dispatch, and a button still held then throws again.
void MedicThrow(CInstance* self, CInstance* other, const MedicThrowLevel& level) {
  const bdl::Value bonus = GetGlobal(V::cooldown_bonus);
  const bdl::Value pack = MedicCreate(self, other, kMedicPack);
  Set(self, other, pack, V::sprite_index, Sprite(kMedicPackSprite));
  Set(self, other, pack, V::speed, level.speed);
  SetOn(self, other, pack, V::life, level.life);
  MedicAim(self, other, pack, 0.6);
  SetMy(self, V::cause, 2.0);
  // Each point of bonus takes 2.5 steps off the hold: a dfdelay of 40 with a bonus of 4 gives 30.
  SetMy(self, V::delay, My(self, V::dfdelay) - bonus * 2.5);
}

}  // namespace

// Runs at gunlvl 1 and uses row 0; each later script likewise uses the row one below its number.
BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_throw, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_throw", 1);
  MedicThrow(self, other, kMedicThrows[0]);
  return result;
}

GAME_BINDER(scr_medic_throw)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_throw2, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_throw2", 1);
  MedicThrow(self, other, kMedicThrows[1]);
  return result;
}

GAME_BINDER(scr_medic_throw2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_throw3, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_throw3", 1);
  MedicThrow(self, other, kMedicThrows[2]);
  return result;
}

GAME_BINDER(scr_medic_throw3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_throw4, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_throw4", 1);
  MedicThrow(self, other, kMedicThrows[3]);
  return result;
}

GAME_BINDER(scr_medic_throw4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_throw5, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_throw5", 1);
  MedicThrow(self, other, kMedicThrows[4]);
  return result;
}

GAME_BINDER(scr_medic_throw5)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_throw6, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_throw6", 1);
  MedicThrow(self, other, kMedicThrows[5]);
  return result;
}

GAME_BINDER(scr_medic_throw6)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_throw7, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_throw7", 1);
  MedicThrow(self, other, kMedicThrows[6]);
  return result;
}

GAME_BINDER(scr_medic_throw7)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_throw8, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_throw8", 1);
  MedicThrow(self, other, kMedicThrows[7]);
  return result;
}

GAME_BINDER(scr_medic_throw8)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_throw9, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_throw9", 1);
  MedicThrow(self, other, kMedicThrows[8]);
  return result;
}

GAME_BINDER(scr_medic_throw9)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_throw10, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_throw10", 1);
  MedicThrow(self, other, kMedicThrows[9]);
  return result;
}

GAME_BINDER(scr_medic_throw10)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medicbomb, 1) {
  // The stored special is spent by the dispatch before this runs, so a call from elsewhere costs
  // none.
  BDL_SCRIPT("bdl_Script_scr_medicbomb", 1);
  const bdl::Value bonus = GetGlobal(V::cooldown_bonus);
  if (My(self, V::abilitycooldown) <= 0.0) {
    const bdl::Value ring = MedicCreate(self, other, kMedicRing);
    // The ring gets only its owner here; without MedicAim it keeps the scale and direction it was
    // created with.
    SetOn(self, other, ring, V::playerid, My(self, V::playerid));
    SetMy(self, V::cause, 2.0);
    // With a bonus of 2 this is 50. If the shot input is also active, the dispatch runs
    // scr_medic_shot next, which replaces cause with 1 and delay with 30.
    SetMy(self, V::delay, 60.0 - bonus * 5.0);
    SetMy(self, V::abilitycooldown, My(self, V::maxabilitycooldown));
  }
  return result;
}

GAME_BINDER(scr_medicbomb)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_shot, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_shot", 1);
  const bdl::Value bonus = GetGlobal(V::cooldown_bonus);
  const bdl::Value shot = MedicCreate(self, other, kMedicShot);
  Set(self, other, shot, V::sprite_index, Sprite(kMedicShotSprite));
  Set(self, other, shot, V::speed, 24.0);
  SetOn(self, other, shot, V::life, 1.0);
  MedicAim(self, other, shot, 1.25);
  SetMy(self, V::cause, 1.0);
  // Cooldown outlasts delay by 60 steps at any bonus (90 and 30 at a bonus of 2). Rur can walk
  // again once delay ends, but the whole dispatch, throw and bomb included, waits for cooldown.
  SetMy(self, V::cooldown, 100.0 - bonus * 5.0);
  SetMy(self, V::delay, 40.0 - bonus * 5.0);
  return result;
}

GAME_BINDER(scr_medic_shot)
