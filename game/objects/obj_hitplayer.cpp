// The thrown player: the body a throw sends flying while the slot's player object is deactivated.
// It spins, swells for 50 steps and shrinks for 50, drifts 3 pixels a step on each axis toward
// (dirx, diry) with the camera on it, and after exactly 100 steps brings its player back where it
// came down, locked for 60 steps in the hit state, with one of three landing sounds.
#include "game/scripts/player/player_control.h"

using namespace game;

namespace {

constexpr int32_t kSlotObjects[] = {obj::kPlayer, obj::kPlayer2, obj::kPlayer3, obj::kPlayer4};
constexpr int32_t kLandingSounds[] = {73, 74, 75};

// One axis of the drift: 3 pixels toward the target, away from it only past it (equality steps +3).
void Drift(CInstance* self, V axis, V target) {
  if (Own(self, axis) > My(self, target)) {
    SetOwn(self, axis, Own(self, axis) - 3.0);
  } else {
    SetOwn(self, axis, Own(self, axis) + 3.0);
  }
}

}  // namespace

void bdl_Object_obj_hitplayer_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_hitplayer_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::s, false);
  SetMy(self, V::spd, 0.0);
  SetMy(self, V::dirx, 0.0);
  SetMy(self, V::diry, 0.0);
  BDL_LINE(2);
  SetMy(self, V::spin, c.Call(F::irandom_range, bdl::Value(6.0), bdl::Value(18.0)));
  BDL_LINE(3);
  SetOwn(self, V::sprite_index, 0.0);
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
  SetOwn(self, V::depth, -100.0);
  BDL_LINE(4);
  SetMy(self, V::cycle, 1.0);
  SetMy(self, V::cycletime, 100.0);
  SetMy(self, V::l, 0.0);
  SetMy(self, V::hp, 1.0);
  SetMy(self, V::stam, 1.0);
  SetMy(self, V::player, 0.0);
  BDL_LINE(5);
  c.Run(bdl_Script_scr_objectCam);
}

void bdl_Object_obj_hitplayer_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_hitplayer_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + My(self, V::spin));
  BDL_LINE(2);  // flung up fast, hanging, falling slowly, landing fast
  static const double kGrowth[] = {0.17, 0.05, -0.05, -0.17};
  for (int phase = 1; phase <= 4; ++phase) {
    if (My(self, V::cycle) == double(phase)) {
      SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + kGrowth[phase - 1]);
      SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + kGrowth[phase - 1]);
    }
  }
  BDL_LINE(3);
  Drift(self, V::x, V::dirx);
  BDL_LINE(4);
  Drift(self, V::y, V::diry);
  BDL_LINE(5);
  AddMy(self, V::l, 1.0);
  if (My(self, V::l) == My(self, V::cycletime)) {
    AddMy(self, V::cycle, 1.0);
    SetMy(self, V::l, 0.0);
  }
  BDL_LINE(6);
  const bdl::Value cycle = My(self, V::cycle);
  if (cycle == 1.0 || cycle == 4.0) SetMy(self, V::cycletime, 40.0);
  if (cycle == 2.0 || cycle == 3.0) SetMy(self, V::cycletime, 10.0);
  BDL_LINE(7);
  if (My(self, V::cycle) == 5.0) c.Call(F::instance_destroy);
  BDL_LINE(8);
  SetOwn(self, V::depth, -100.0);
}

// Not drawn in the Draw pass: the body is drawn over everything in Draw End.
void bdl_Object_obj_hitplayer_Draw_0(CInstance* self, CInstance* other) { BDL_EVENT("bdl_Object_obj_hitplayer_Draw_0"); }

void bdl_Object_obj_hitplayer_Draw_73(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_hitplayer_Draw_73");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
}

void bdl_Object_obj_hitplayer_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_hitplayer_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // A body of no slot has no player to bring back; it just ends (the throws always set 1-4).
  int slot = 0;
  for (int n = 1; n <= 4; ++n)
    if (My(self, V::player) == double(n)) slot = n;
  if (slot == 0) return;
  SetMy(self, V::p, Object(kSlotObjects[slot - 1]));
  const bdl::Value p = My(self, V::p);
  BDL_LINE(2);
  c.Call(F::instance_activate_object, p);
  BDL_LINE(3);
  BDL_WITH(p) {
    SetMy(self, V::delay, 60.0);
    SetMy(self, V::cooldown, 60.0);
    SetMy(self, V::dashtime, 0.0);
    SetMy(self, V::cause, 4.0);
  }
  BDL_LINE(4);
  c.Run(bdl_Script_uc_add_instance_following_list, p);
  BDL_LINE(5);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  BDL_WITH(p) {
    SetOwn(self, V::x, x);
    SetOwn(self, V::y, y);
  }
  BDL_LINE(6);
  const bdl::Value which = c.Call(F::irandom_range, bdl::Value(1.0), bdl::Value(3.0));
  for (int n = 1; n <= 3; ++n)
    if (which == double(n)) c.Run(bdl_Script_scr_hurtsound, Sound(kLandingSounds[n - 1]));
}
