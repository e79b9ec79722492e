// The slot-independent player (no code of the game makes one): a slot-one player whose class is
// its own `character`, chosen once at creation from its slot's class, and which runs that class's
// step script itself, Dodize's through the step that reads the slot from `player`. Its Create
// fills the record (the 60-step revive entrance when player one is being revived; its marker in
// its place while the base is arranged), makes Zivud's shield for Zivud and the counters beside
// it; its Step waits out the revive behind smoke, then runs the class step; its Destroy leaves
// player one's downed body, Rodez's blast for Rodez and a death timer. The keypad's + leaves for
// the shop and its - throws Zivud's shield, whatever the class.
#include "game/objects/slot_one.h"

using namespace game;
using namespace game::player;

namespace {

struct ForallStart {
  V name;
  double value;
};
// The record's constant start values, in the order they are set.
constexpr ForallStart kForallStart[] = {
    {V::charge, 0},   {V::maxcharge, 180}, {V::chargelvl, 1},  {V::changespeed, 6},   {V::change, 0},
    {V::drawdirx, 1}, {V::drawdiry, 1},    {V::spcooldown, 0}, {V::maxswingtime, 10}, {V::swingtime, 0},
    {V::team, 1},     {V::playerid, 1},    {V::killedby, 1},   {V::dfspd, 1.5},
};
// The slots' chosen classes, in the order the Create tests them.
constexpr V kForallSlotClass[4] = {V::p1char, V::p2char, V::p3char, V::p4char};
// The class step scripts of classes 1 to 9 (Dodize's reads the slot from `player`).
const TScriptRoutine kForallClassSteps[9] = {
    bdl_Script_scr_sharp_forall,   bdl_Script_scr_rad_1,      bdl_Script_scr_demo_1,
    bdl_Script_scr_marks_1,        bdl_Script_scr_medic_1,    bdl_Script_scr_sniper_1,
    bdl_Script_scr_swordfighter_1, bdl_Script_scr_magicboi_1, bdl_Script_scr_sparrow_1};
constexpr double kForallReviveSteps = 60, kZivud = 4, kRodez = 2;

}  // namespace

void bdl_Object_obj_player_forall_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_Create_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::sprite_index, Sprite(asset::kStartSprite));
  BDL_LINE(2);
  for (const ForallStart& s : kForallStart) SetMy(self, s.name, s.value);
  SetMy(self, V::ronrange, 130.0 + GetGlobal(V::gunlvl) * 10.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  BDL_LINE(5);  // a revived player enters behind the revive ring
  SlotOneReviveEntrance(self, other, kForallReviveSteps);
  BDL_LINE(6);
  SetMy(self, V::hitby, 0.0);
  SetMy(self, V::s, false);
  SetMy(self, V::f, GetGlobal(V::global_maxstam));
  SetMy(self, V::dfdelay, 50.0);
  SetMy(self, V::healcd, 60.0);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
  // The trail set-up that would be called here names a routine that does not exist; none is made.
  BDL_LINE(7);
  SetMy(self, V::player, 1.0);
  SetMy(self, V::character, GetGlobal(V::p1char));
  for (int slot = 1; slot <= 4; ++slot)
    if (My(self, V::player) == double(slot)) SetMy(self, V::character, GetGlobal(kForallSlotClass[slot - 1]));
  BDL_LINE(9);
  SetMy(self, V::f, GetGlobal(V::global_maxhp));
  BDL_LINE(10);
  if (GetGlobal(V::edit) == Bool(false)) {
    SlotOneEnterPlay(self, other, true);
  } else {
    // Nobody is in play while the base is arranged: the marker takes the player's place, and the
    // player goes without its Destroy, so no downed body, blast or death timer is left behind.
    // The rest of the event still runs.
    CreateHere(self, other, asset::kPlayerDummy);
    c.Call(F::instance_destroy, Own(self, V::id), Bool(false));
  }
  BDL_LINE(12);
  if (My(self, V::character) == kZivud) CreateHere(self, other, asset::kBoomerangShield);
  BDL_LINE(13);
  SlotOneCreateEnd(self, other);
}

void bdl_Object_obj_player_forall_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_Step_0");
  const bdl::Ctx c{self, other};
  // In the controls room the grenade thrown there is back on the next step.
  if (Own(self, V::room) == double(asset::kControlsRoom)) SetMy(self, V::grenades, 1.0);
  BDL_LINE(2);
  SubMy(self, V::revivetime, 1.0);
  BDL_LINE(3);
  if (My(self, V::revivetime) <= 0.0) {
    // Nine tests, each reading the class anew; a class outside 1-9 runs no step at all.
    for (int id = 1; id <= 9; ++id)
      if (My(self, V::character) == double(id)) c.Run(kForallClassSteps[id - 1]);
  } else {
    BDL_LINE(4);  // one puff of smoke a step while reviving
    c.Call(F::effect_create_above, bdl::Value(4.0), Own(self, V::x), Own(self, V::y), bdl::Value(1.0),
           bdl::Value(colour::kWhite));
  }
}

void bdl_Object_obj_player_forall_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_Destroy_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, CreateHere(self, other, obj::kPlayerDead));
  SetOn(self, other, My(self, V::i), V::forplayer, 1.0);
  BDL_LINE(2);
  if (My(self, V::character) == kRodez) c.Run(bdl_Script_scr_akbahboom);
  BDL_LINE(3);
  CreateHere(self, other, asset::kDeathTimer);
}

void bdl_Object_obj_player_forall_KeyPress_107(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_KeyPress_107");
  SlotOneGotoShop(self, other);
}

void bdl_Object_obj_player_forall_KeyPress_109(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_KeyPress_109");
  SlotOneBoomerangShield(self, other);
}
