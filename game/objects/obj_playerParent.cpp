// The class-dispatch player parent of slot one: its Create fills the record for the slot's class
// (with the revive pause and the edit-mode dummy), its Step hands each step to the class's step
// script, and it takes the traffic car, the enemy arrow and the ghost itself. obj_player (slot
// one's live object) descends from it and repeats most of its events through slot_one.h.
#include "game/objects/slot_one.h"
#include "game/scripts/stat_panel.h"

using namespace game;
using namespace game::player;

namespace game::player {

// Builds the slot's state in a fixed order: plain defaults, the revive pause, the class number,
// then either the edit-mode marker or SlotOneEnterPlay. The class number is stored before
// SlotOneEnterPlay, so the initialize script can already read it.
void SlotOneCreate(CInstance* self, CInstance* other, const SlotOneKind& kind) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::crit, false);
  SetOwn(self, V::sprite_index, Sprite(asset::kStartSprite));
  SetMy(self, V::charge, 0.0);
  SetMy(self, V::chargelvl, 1.0);
  SetMy(self, V::changespeed, 6.0);
  SetMy(self, V::change, 0.0);
  SetMy(self, V::maxswingtime, 10.0);
  SetMy(self, V::swingtime, 0.0);
  SetMy(self, V::playerid, 1.0);
  SetMy(self, V::killedby, 1.0);
  SetMy(self, V::dfspd, 1.5);
  // Fixed at creation from the gun level of that moment: level 3 gives 130 + 30 = 160, and a later
  // change of gunlvl does not reach it from here.
  SetMy(self, V::ronrange, 130.0 + 10.0 * GetGlobal(V::gunlvl));
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  // a revived player pauses before it acts
  if (GetGlobal(V::p1revive) == Bool(true)) {
    // Both branches pause for the same 30 steps; they differ only in whether revivetimemax is left
    // on the instance as the starting value.
    if (kind.keepsRevivetimemax) {
      SetMy(self, V::revivetimemax, 30.0);
      SetMy(self, V::revivetime, My(self, V::revivetimemax));
    } else {
      SetMy(self, V::revivetime, 30.0);
    }
    CreateHere(self, other, asset::kRevivewave);
    // Clearing the flag makes the entrance a one-off. If it stayed set, the next Create would
    // pause and spawn the wave again.
    SetGlobal(V::p1revive, false);
  } else {
    SetMy(self, V::revivetime, 0.0);
  }
  SetMy(self, V::s, false);
  SetMy(self, V::dfdelay, 50.0);
  SetMy(self, V::healcd, 60.0);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
  // The trail set-up that would be called here names a routine that does not exist; none is made.
  SetMy(self, V::character, GetGlobal(V::p1char));
  if (GetGlobal(V::edit) != Bool(false)) {
    // Nobody is in play while the base is arranged: the marker takes the player's place, and the
    // player goes without its Destroy, so no downed body or death timer is left behind.
    CreateHere(self, other, asset::kPlayerDummy);
    c.Call(F::instance_destroy, Own(self, V::id), Bool(false));
  } else {
    SlotOneEnterPlay(self, other, kind.carriesGrenades);
  }
  // Runs in edit mode too, since instance_destroy does not end the event that calls it.
  SlotOneCreateEnd(self, other);
}

// The initialize script goes first, so the carried grenade count and the zeroed cooldowns replace
// whatever it may have left in those fields.
void SlotOneEnterPlay(CInstance* self, CInstance* other, bool carriesGrenades) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_player_initialize);
  if (carriesGrenades) SetMy(self, V::grenades, GetGlobal(V::p1grenades));
  SetMy(self, V::regen_cooldown, 0.0);
  SetMy(self, V::cooldown, 0.0);
  // Checkpoint coordinates mean something only in the room they were taken in, so in any other
  // room the player stays where it was created.
  if (GetGlobal(V::checkpointR) == Own(self, V::room)) {
    SetOwn(self, V::x, GetGlobal(V::checkpointx));
    SetOwn(self, V::y, GetGlobal(V::checkpointy));
  }
}

// The revive entrance with a length chosen by the caller. It consumes p1revive just as
// SlotOneCreate does, so within one creation only the first of the two to run would see the flag;
// without the flag the pause is zeroed and the player may act on its first step.
void SlotOneReviveEntrance(CInstance* self, CInstance* other, double steps) {
  if (GetGlobal(V::p1revive) == Bool(true)) {
    SetMy(self, V::revivetime, steps);
    CreateHere(self, other, asset::kRevivewave);
    SetGlobal(V::p1revive, false);
  } else {
    SetMy(self, V::revivetime, 0.0);
  }
}

void SlotOneCreateEnd(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  CreateHere(self, other, asset::kDisp);
  SetMy(self, V::r, 0.0);
  SetMy(self, V::zoom_level, 1.0);
  const bdl::Value camera = Own(self, V::view_camera);
  // The view size is recorded at creation, alongside a zoom_level of 1, as the unzoomed size.
  // Reading it after the camera has been zoomed would store the wrong base.
  SetMy(self, V::default_zoom_width, c.Call(F::camera_get_view_width, camera));
  SetMy(self, V::default_zoom_height, c.Call(F::camera_get_view_height, camera));
}

// Counts down the revive pause, maintains a timed shield, then runs the class's own step script.
// The order matters: during the pause neither the shield timer nor the class script advances.
void SlotOneStep(CInstance* self, CInstance* other, const SlotOneKind& kind) {
  const bdl::Ctx c{self, other};
  // Repeated on each step spent in that room, even during the pause, so a grenade used there is
  // back on the next step.
  if (Own(self, V::room) == double(asset::kControlsRoom)) SetMy(self, V::grenades, 1.0);
  // The countdown precedes the test, so a pause of 30 blocks 29 steps (29 down to 1) and the
  // thirtieth, at 0, acts. Afterwards the value keeps falling below 0, which the tests here and in
  // SlotOneRevivePause treat as no pause.
  SubMy(self, V::revivetime, 1.0);
  if (My(self, V::revivetime) > 0.0) {
    c.Call(F::effect_create_above, bdl::Value(4.0), Own(self, V::x), Own(self, V::y), bdl::Value(1.0),
           bdl::Value(16777215.0));
    return;
  }
  // a timed shield is held full until its time runs out
  if (bdl::Truth(My(self, V::shieldOnTimer))) {
    // The refill comes after any damage taken since the last step, so such damage never
    // accumulates on shieldhp. On the step where shieldTimer reaches 0 the points are still
    // refilled, and it is hasShield that is dropped.
    SubMy(self, V::shieldTimer, 1.0);
    SetMy(self, V::shieldhp, My(self, V::shieldhpmax));
    if (My(self, V::shieldTimer) <= 0.0) SetMy(self, V::hasShield, false);
  }
  // the class's step script, by slot one's chosen class
  static const TScriptRoutine kClassSteps[10] = {
      bdl_Script_scr_sharp_1,   bdl_Script_scr_rad_1,    bdl_Script_scr_demo_1,         bdl_Script_scr_marks_1,
      bdl_Script_scr_medic_1,   bdl_Script_scr_sniper_1, bdl_Script_scr_swordfighter_1, bdl_Script_scr_magicboi_1,
      bdl_Script_scr_sparrow_1, bdl_Script_scr_ninja_1};
  // The table is ordered by class number, so class 3 runs entry 2, bdl_Script_scr_demo_1. With
  // nine classes the last entry is out of reach, and a p1char outside the range runs no script at
  // all. Inserting a script in the middle would shift the classes after it.
  const int classes = kind.dispatchesQuest ? 10 : 9;
  for (int id = 1; id <= classes; ++id)
    if (GetGlobal(V::p1char) == double(id)) c.Run(kClassSteps[id - 1]);
}

// Works from the nearest car rather than from the event's other instance, so with two cars close
// together the nearer one sets the damage and speed. The existence test comes first because the
// lookups that follow need a real instance.
void CarHit(CInstance* self, CInstance* other, int slot) {
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, obj::kSpawnedCar)) return;
  SetMy(self, V::i, Nearest(self, other, obj::kSpawnedCar));
  const bdl::Value i = My(self, V::i);
  // Added before the invulnerability test, so touching a car holds back regeneration even when the
  // hit itself is ignored.
  AddMy(self, V::regen_cooldown, 60.0);
  if (!(My(self, V::invulnTime) <= 0.0)) return;
  // a car below its default speed hits for a quarter and does not throw
  bdl::Value damage = GetOn(self, other, i, V::damage);
  bool fullSpeed = true;
  if (Get(self, other, i, V::speed) < GetOn(self, other, i, V::dfSpeed)) {
    // Quartered before PassesShield sees it, so the shield is tested with the reduced figure. A
    // slow car of damage 40 counts as 10: hp loses 20 if PassesShield returns true and 10
    // otherwise.
    damage = damage / 4.0;
    fullSpeed = false;
  }
  if (PassesShield(self, other, damage)) {
    SubMy(self, V::hp, 2.0 * damage);
  } else {
    SubMy(self, V::hp, damage);
    SetMy(self, V::s, false);
    SetMy(self, V::delay, 15.0);
  }
  if (My(self, V::hp) <= 0.0) {
    // Must be set before instance_destroy, because the Destroy event runs inside that call and
    // reads killedby. The code is 2 for a full-speed car and 1 for a slow one.
    SetMy(self, V::killedby, fullSpeed ? 2.0 : 1.0);
    c.Call(F::instance_destroy);
  }
  if (fullSpeed) ThrowBack(self, other, slot);
}

// Takes a fixed share of maximum health, 25 out of 100, without consulting PassesShield or
// invulnTime, and then throws the player back.
void BoundsHit(CInstance* self, CInstance* other, int slot) {
  SubMy(self, V::hp, My(self, V::player_maxhp) / 4.0);
  SetMy(self, V::s, true);
  ThrowBack(self, other, slot);
}

// The draw events use this to hide the player for as long as SlotOneStep holds it still; both
// switch over when revivetime reaches 0.
bool SlotOneRevivePause(CInstance* self) { return !(My(self, V::revivetime) <= 0.0); }

void SlotOneDrawBody(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_holdingitem);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), bdl::Value(16777215.0),
         Own(self, V::image_alpha));
  // The weapon is drawn after the body and so lies over it. At direction 90, which is up in
  // GameMaker, it is left out.
  if (My(self, V::character) == 9.0 && Own(self, V::direction) != 90.0) {
    const bdl::Value size = My(self, V::size);
    c.Run(bdl_Script_scr_draw_gun_in_hand, My(self, V::heldsprite), My(self, V::subimage), bdl::Value(0.0),
          bdl::Value(0.0), size, size, My(self, V::tilt));
  }
}

// The caller passes its own panel routine, so both objects share one placement rule. x and y are
// filled by PanelGuiAnchor and read only when it returns true.
void SlotOneDrawGui(CInstance* self, CInstance* other, TScriptRoutine panel) {
  const bdl::Ctx c{self, other};
  bdl::Value x, y;
  if (PanelGuiAnchor(GetGlobal(V::drawguimethod), 1, GetGlobal(V::RES_W), GetGlobal(V::RES_H), &x, &y))
    c.Run(panel, x, y);
}

void SlotOneKeys(CInstance* self, CInstance*) { AddMy(self, V::keys, 1.0); }
void SlotOneGotoShop(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  // room_goto does not switch rooms at once; code that follows it in the same event still runs.
  c.Call(F::room_goto, RoomRef(room::kShop));
}
void SlotOneBoomerangShield(CInstance* self, CInstance* other) { CreateHere(self, other, asset::kBoomerangShield); }

}  // namespace game::player

namespace {
// The opposite of kPlayerKind in each flag: no revivetimemax is stored, p1grenades is carried
// over, and class 10 gets no step script.
constexpr SlotOneKind kPlayerParentKind{false, true, false};
constexpr int32_t kArrowCritPopupColour = 255;
}  // namespace

void bdl_Object_obj_playerParent_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_Create_0");
  SlotOneCreate(self, other, kPlayerParentKind);
}

void bdl_Object_obj_playerParent_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value body = CreateHere(self, other, obj::kPlayerDead);
  SetOn(self, other, body, V::forplayer, 1.0);
  BDL_LINE(2);
  // The two tests are independent, so one death can trigger both effects. CarHit writes 1 or 2 and
  // the arrow collision writes 3, so neither of those leads to the dust.
  if (My(self, V::killedby) == 4.0) c.Run(bdl_Script_scr_dust);
  if (GetGlobal(V::p1char) == 2.0) c.Run(bdl_Script_scr_akbahboom);
  BDL_LINE(3);
  CreateHere(self, other, asset::kDeathTimer);
}

void bdl_Object_obj_playerParent_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_Step_0");
  SlotOneStep(self, other, kPlayerParentKind);
}

void bdl_Object_obj_playerParent_Collision_obj_key(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_Collision_obj_key");
  SlotOneKeys(self, other);
}

void bdl_Object_obj_playerParent_Collision_obj_spread_up(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_Collision_obj_spread_up");
}

void bdl_Object_obj_playerParent_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_Collision_obj_spawned_car");
  CarHit(self, other, 1);
}

void bdl_Object_obj_playerParent_Collision_obj_player_bounds(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_Collision_obj_player_bounds");
  BoundsHit(self, other, 1);
}

void bdl_Object_obj_playerParent_Collision_obj_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_Collision_obj_arrow");
  // Added before the shield is consulted, so a blocked arrow delays regeneration as well.
  AddMy(self, V::regen_cooldown, 60.0);
  BDL_LINE(1);
  // The flag is read from the player, not from the arrow. At difficulty 2 a critical hit costs 20
  // and a plain one 10. A blocked critical hit leaves delay, cause and killedby untouched, while a
  // blocked plain hit still sets delay and cause.
  if (bdl::Truth(My(self, V::crit))) {
    const bdl::Value amount = 10.0 * GetGlobal(V::difficulty);
    if (PassesShield(self, other, amount)) {
      SubMy(self, V::hp, amount);
      SetMy(self, V::delay, 30.0);
      SetMy(self, V::cause, 4.0);
      const bdl::Value popup = CreateHere(self, other, asset::kCrit);
      SetOn(self, other, popup, V::color, double(kArrowCritPopupColour));
      Set(self, other, popup, V::image_xscale, 0.1);
      Set(self, other, popup, V::image_yscale, 0.1);
      SetMy(self, V::killedby, 3.0);
    }
  } else {
    BDL_LINE(2);
    SetMy(self, V::cause, 4.0);
    SetMy(self, V::delay, 15.0);
    const bdl::Value amount = 5.0 * GetGlobal(V::difficulty);
    if (PassesShield(self, other, amount)) SubMy(self, V::hp, amount);
  }
  // Set on both paths, whether or not the shield let the arrow through.
  SetMy(self, V::inv, 30.0);
}

void bdl_Object_obj_playerParent_Collision_obj_ghost(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_Collision_obj_ghost");
  // No guard or shield, and no pose.
  if (Exists(self, other, obj::kGhost)) GhostDrain(self, other);
}

void bdl_Object_obj_playerParent_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_Draw_0");
  const bdl::Ctx c{self, other};
  if (SlotOneRevivePause(self)) return;
  BDL_LINE(1);
  if (GetGlobal(V::drawguimethod) == 1.0) {
    c.Run(bdl_Script_scr_draw_playerstats, Own(self, V::x), Own(self, V::y) - 8.0);
  }
  BDL_LINE(2);
  SlotOneDrawBody(self, other);
}

void bdl_Object_obj_playerParent_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_Draw_64");
  SlotOneDrawGui(self, other, bdl_Script_scr_draw_playerstats);
}

void bdl_Object_obj_playerParent_KeyPress_107(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_KeyPress_107");
  SlotOneGotoShop(self, other);
}

void bdl_Object_obj_playerParent_KeyPress_109(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerParent_KeyPress_109");
  SlotOneBoomerangShield(self, other);
}
