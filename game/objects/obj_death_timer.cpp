// The countdown to game over while every player is down. A timer ends itself on any step on which
// a player instance exists; otherwise every timer takes one step off the shared deathtime and the
// first to find it run out, with no game over yet, starts the game over from death. Its bar shows
// what is left of 600 steps (revives left start the count at twice that).
#include "game/scripts/player/player_control.h"

using namespace game;

namespace {
constexpr int32_t kGameOver = 296, kDownedIcon = 429;
}  // namespace

void bdl_Object_obj_death_timer_Create_0(CInstance* self, CInstance*) {
  BDL_EVENT("bdl_Object_obj_death_timer_Create_0");
  BDL_LINE(1);
  SetMy(self, V::deathtimemax, 600.0);
  BDL_LINE(2);
  if (GetGlobal(V::revives) != 0.0) {
    SetGlobal(V::deathtime, My(self, V::deathtimemax) * 2.0);
  } else {
    SetGlobal(V::deathtime, My(self, V::deathtimemax));
  }
}

void bdl_Object_obj_death_timer_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_death_timer_Step_0");
  const bdl::Ctx c{self, other};
  // While the base is being arranged nobody is in play and nothing counts.
  if (bdl::Truth(GetGlobal(V::edit))) return;
  BDL_LINE(1);
  if (bdl::Truth(c.Call(F::instance_exists, Object(obj::kParent)))) {
    c.Call(F::instance_destroy);
    return;
  }
  BDL_LINE(2);
  SetGlobal(V::deathtime, GetGlobal(V::deathtime) - 1.0);
  BDL_LINE(3);
  if (GetGlobal(V::deathtime) <= 0.0 && !bdl::Truth(c.Call(F::instance_exists, Object(kGameOver)))) {
    const bdl::Value gameOver =
        c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kGameOver));
    SetOn(self, other, gameOver, V::fromdeath, Bool(true));
  }
}

void bdl_Object_obj_death_timer_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_death_timer_Draw_64");
  const bdl::Ctx c{self, other};
  // Nor is a countdown shown while the base is arranged: nobody is down, and nothing counts (a
  // tower replaced by its upgrade as the edit room starts leaves a timer behind).
  if (bdl::Truth(GetGlobal(V::edit))) return;
  BDL_LINE(1);
  SetMy(self, V::f, 80.0);
  const bdl::Value f = My(self, V::f);
  BDL_LINE(2);
  c.Call(F::draw_sprite, Sprite(kDownedIcon), bdl::Value(0.0), f + 6.0, bdl::Value(16.0));
  BDL_LINE(3);
  c.Call(F::draw_healthbar, f + 20.0, bdl::Value(20.0), f + 80.0, bdl::Value(30.0),
         GetGlobal(V::deathtime) / My(self, V::deathtimemax) * 100.0, bdl::Value(0.0), bdl::Value(32768.0),
         bdl::Value(255.0), bdl::Value(0.0), Bool(true), Bool(true));
}
