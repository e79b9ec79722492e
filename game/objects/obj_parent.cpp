// The player parent: every player's Begin Step (healing aura, heal cooldown, the health at the
// start of the step, the pads' dead zone, the throw back from far outside the room) and End Step
// (damage and heal numbers, level-ups, sandbox money, stamina bounds), and for instances whose
// object has none of its own a Create, a Destroy and a one-player Dodize Step. The hits, heals and
// drawing are in the obj_parent_*.cpp files beside this one.
#include "game/objects/player_events.h"

using namespace game;
using namespace game::player;

namespace {
constexpr int32_t kShootSide = 373, kShootDown = 370, kShootUp = 372, kWalk = 374;
}  // namespace

void bdl_Object_obj_parent_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_scr_player_initialize);
  BDL_LINE(2);
  SetMy(self, V::regen_cooldown, 0.0);
  SetMy(self, V::healcd, 60.0);
  SetMy(self, V::crit, false);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::killedby, 1.0);
  BDL_LINE(3);
  if (GetGlobal(V::checkpointR) == Own(self, V::room)) {
    SetOwn(self, V::x, GetGlobal(V::checkpointx));
    SetOwn(self, V::y, GetGlobal(V::checkpointy));
  }
  BDL_LINE(4);
  SetMy(self, V::r, 0.0);
  // The movement step of this object's own Step reads the base speed, which only the player
  // objects' Creates give: without it the first step ends the game. The player objects' value.
  SetMy(self, V::dfspd, 1.5);
}

void bdl_Object_obj_parent_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Destroy_0");
  BDL_LINE(1);
  CreateHere(self, other, asset::kDeathTimer);
}

void bdl_Object_obj_parent_Step_1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Step_1");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_scr_checkforMed);
  BDL_LINE(2);
  SubMy(self, V::healcd, 1.0);
  SetMy(self, V::prevhp, My(self, V::hp));
  BDL_LINE(3);
  for (V pad : {V::p1controller, V::p2controller, V::p3controller, V::p4controller})
    c.Call(F::gamepad_set_axis_deadzone, GetGlobal(pad), bdl::Value(0.5));
  BDL_LINE(4);  // far outside the room: a quarter of the health, and thrown back in
  const bdl::Value width = Own(self, V::room_width);
  const bdl::Value distance = c.Call(F::distance_to_point, width / 2.0, Own(self, V::room_height) / 2.0);
  if (distance > width * 1.25) {
    SubMy(self, V::hp, My(self, V::player_maxhp) / 4.0);
    SetMy(self, V::s, true);
    ThrowBack(self, other, Slot(self));
  }
}

void bdl_Object_obj_parent_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SubMy(self, V::delay, 1.0);
  SubMy(self, V::inv, 1.0);
  SubMy(self, V::healcd, 1.0);
  BDL_LINE(2);
  if (My(self, V::delay) <= 0.0) {
    SetGlobal(V::camera, 1.0);  // the camera-control body, carried in place
    c.Run(bdl_Script_scr_movement);
    c.Run(bdl_Script_scr_sprite_control);
    c.Run(bdl_Script_scr_shoot);
    c.Run(bdl_Script_scr_checkdeath);
    if (My(self, V::hp) > My(self, V::player_maxhp)) SetMy(self, V::hp, My(self, V::player_maxhp));
    const bdl::Value x = Own(self, V::x), xprevious = Own(self, V::xprevious);
    if (x > xprevious)
      SetOwn(self, V::image_xscale, -1.0);
    else if (x < xprevious)
      SetOwn(self, V::image_xscale, 1.0);
  } else {
    BDL_LINE(3);  // the pose of the action held
    const bdl::Value cause = My(self, V::cause);
    if (cause == 1.0) {
      SetOwn(self, V::sprite_index, Sprite(kShootSide));
      if (Own(self, V::direction) == 270.0) SetOwn(self, V::sprite_index, Sprite(kShootDown));
      if (Own(self, V::direction) == 90.0) SetOwn(self, V::sprite_index, Sprite(kShootUp));
    } else if (cause == 2.0) {
      SetOwn(self, V::sprite_index, Sprite(kWalk));
      SetOwn(self, V::image_speed, 0.1);
    }
  }
  BDL_LINE(4);
  if (Own(self, V::room) == double(room::kShop)) SetMy(self, V::hp, My(self, V::player_maxhp));
}

void bdl_Object_obj_parent_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Step_2");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);  // damage numbers: a burst of hits is gathered into one
  const bdl::Value hp = My(self, V::hp), prevhp = My(self, V::prevhp);
  if (hp < My(self, V::player_maxhp)) {
    SubMy(self, V::hpTimer, 1.0);
    if (hp < prevhp) {
      SetMy(self, V::frameDamage, prevhp - hp);
      AddMy(self, V::totalDamage, My(self, V::frameDamage));
      SetMy(self, V::invulnTime, My(self, V::invulnTimeMax));
    } else if (prevhp == hp && My(self, V::hpTimer) <= 0.0 && My(self, V::totalDamage) != 0.0) {
      SetMy(self, V::a, CreateHere(self, other, asset::kDamageDisplay));
      const bdl::Value a = My(self, V::a);
      SetOn(self, other, a, V::damage, My(self, V::totalDamage));
      SetOn(self, other, a, V::iscrit, Bool(false));
      SetMy(self, V::totalDamage, 0.0);
      SetMy(self, V::frameDamage, 0.0);
      SetMy(self, V::hpTimer, My(self, V::hpTimerMax));
    }
  }
  BDL_LINE(2);  // a heal shows at once
  if (My(self, V::hp) > prevhp) {
    SetMy(self, V::a, CreateHere(self, other, asset::kHealDisplay));
    const bdl::Value a = My(self, V::a);
    SetOn(self, other, a, V::damage, My(self, V::hp) - prevhp);
    SetOn(self, other, a, V::fromheal, Bool(true));
    SetOn(self, other, a, V::iscrit, Bool(false));
  }
  BDL_LINE(3);  // a full experience bar: one level
  if (GetGlobal(V::xp) >= GetGlobal(V::maxxp)) {
    c.Run(bdl_Script_scr_hurtsound, Sound(snd::kLevelUp));
    CreateHere(self, other, obj::kLevelUp);
    CreateHere(self, other, obj::kLevelUpDisplay);
  }
  BDL_LINE(4);
  if (bdl::Truth(GetGlobal(V::sandbox))) {
    SetGlobal(V::money, 999999999.0);
    SetGlobal(V::gold, 999999999.0);
    SetGlobal(V::playerlvl, 100.0);
  }
  BDL_LINE(5);
  if (My(self, V::stam) >= My(self, V::maxstam)) SetMy(self, V::stam, My(self, V::maxstam));
  if (My(self, V::stam) <= 0.0) SetMy(self, V::stam, 0.0);
  BDL_LINE(6);
  SubMy(self, V::abilitycooldown, 1.0);
}
