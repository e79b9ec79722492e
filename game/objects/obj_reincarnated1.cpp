// Player one reborn in another body (no code of the game makes one). It wakes after 60 steps; a
// reborn of tier 2 then plays as a bomber (scr_reincarnate1). Its Create gives it the start of a
// slot-one player with tier 1's five hit points (a creator that wants the bomber sets the tier
// afterwards) and plays the revive entrance when player one is being revived: the ring, and
// nothing drawn for 60 steps. It is drawn with its health bar and number; dying, it leaves player
// one's downed body and a death timer. Its bombs are player one's.
#include "game/objects/slot_one.h"
#include "game/scripts/player/reborn/reborn.h"

using namespace game;
using namespace game::player;
using namespace game::reborn;

namespace {

struct RebornStart {
  V name;
  double value;
};
// The slot-one player's start values that the reborn carries, in the order they are set.
constexpr RebornStart kRebornTemplate[] = {
    {V::charge, 0},   {V::maxcharge, 180}, {V::chargelvl, 1},     {V::changespeed, 6}, {V::change, 0}, {V::drawdirx, 1},
    {V::drawdiry, 1}, {V::spcooldown, 0},  {V::maxswingtime, 10}, {V::swingtime, 0},   {V::team, 1},
};
// Hit points by tier: 5 at tier 1, 3 at tier 2.
constexpr double kTierHitPoints[2] = {5, 3};

}  // namespace

void bdl_Object_obj_reincarnated1_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_reincarnated1_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::timer, 60.0);
  SetMy(self, V::respawntier, 1.0);
  SetMy(self, V::forplayer, kSlotOne);
  SetMy(self, V::sc, 0.0);
  SetMy(self, V::color, colour::kWhite);
  SetMy(self, V::maxsc, 240.0);
  SetMy(self, V::respawntier, 1.0);
  BDL_LINE(2);
  SetMy(self, V::crit, false);
  for (const RebornStart& s : kRebornTemplate) SetMy(self, s.name, s.value);
  SetMy(self, V::ronrange, 130.0 + 10.0 * GetGlobal(V::gunlvl));
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  BDL_LINE(3);  // a revived reborn enters behind the revive ring
  SlotOneReviveEntrance(self, other, 60.0);
  BDL_LINE(4);
  SetMy(self, V::hitby, 0.0);
  SetMy(self, V::s, false);
  SetMy(self, V::f, GetGlobal(V::global_maxstam));
  SetMy(self, V::dfdelay, 50.0);
  SetMy(self, V::healcd, 60.0);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::maxstam, My(self, V::f));
  SetMy(self, V::stam, My(self, V::maxstam));
  BDL_LINE(5);
  for (int tier = 1; tier <= 2; ++tier)
    if (My(self, V::respawntier) == double(tier)) SetMy(self, V::player_maxhp, kTierHitPoints[tier - 1]);
  SetMy(self, V::hp, My(self, V::player_maxhp));
  BDL_LINE(6);  // no class: the record keeps the reborn's own maxima
  c.Run(bdl_Script_scr_player_initialize);
  BDL_LINE(7);
  SetMy(self, V::grenades, GetGlobal(V::p1grenades));
  SetMy(self, V::regen_cooldown, 0.0);
  SetMy(self, V::cooldown, 0.0);
  // The bombs it throws carry their thrower's slot.
  SetMy(self, V::playerid, kSlotOne);
  BDL_LINE(8);
  SlotOneCreateEnd(self, other);
}

void bdl_Object_obj_reincarnated1_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_reincarnated1_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::timer, 1.0);
  AddMy(self, V::sc, 1.0);
  SubMy(self, V::revivetime, 1.0);
  BDL_LINE(4);
  if (My(self, V::timer) <= 0.0 && My(self, V::forplayer) == kSlotOne) c.Run(bdl_Script_scr_reincarnate1);
}

void bdl_Object_obj_reincarnated1_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_reincarnated1_Draw_0");
  const bdl::Ctx c{self, other};
  if (!(My(self, V::revivetime) <= 0.0)) return;
  BDL_LINE(1);  // the players' bar: green when empty, red when full
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  c.Call(F::draw_healthbar, x - 20.0, y - 20.0, x + 20.0, y - 30.0, My(self, V::hp) / My(self, V::player_maxhp) * 100.0,
         bdl::Value(0.0), bdl::Value(32768.0), bdl::Value(255.0), bdl::Value(0.0), Bool(true), Bool(true));
  BDL_LINE(2);
  c.Run(bdl_Script_scr_outline_text, x - 45.0, y - 30.0, c.Call(F::string, c.Call(F::round, My(self, V::hp))),
        bdl::Value(colour::kWhite));
  BDL_LINE(3);
  c.Call(F::draw_self);
}

void bdl_Object_obj_reincarnated1_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_reincarnated1_Destroy_0");
  for (int slot = 1; slot <= 4; ++slot) {
    BDL_LINE(slot);
    if (My(self, V::forplayer) != double(slot)) continue;
    SetMy(self, V::i, CreateHere(self, other, obj::kPlayerDead));
    SetOn(self, other, My(self, V::i), V::forplayer, double(slot));
  }
  BDL_LINE(5);
  CreateHere(self, other, asset::kDeathTimer);
}
