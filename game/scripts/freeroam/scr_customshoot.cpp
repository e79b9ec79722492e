// scr_customshoot(): what the free-roam player does with the item in hand, in a step in which it
// may act. Inputs, read once: fire (Space held; on a gamepad face button 1 or Space), and with
// the keyboard only the spin modifier (Shift held), place (Space pressed) and throw away (X
// pressed). While fire is held: the gun shoots; a sword spins when the modifier is held with
// stamina left or a spin is still running (and then nothing else happens: 1 comes back), else
// `cause` becomes 1 and the sword swings; the bomb is thrown and the arrows loosed (three a
// volley), one of the stack each time; the fire sprays, the wand zaps, the health item raises
// both maxima by 1, fills health and locks the player for 60 steps; then the item in hand wears
// by 1 (if it wears at all). Each item is tested afresh, so an action that uses up the last of a
// stack leaves the later tests false. Place puts a wooden wall or floor block in front of the
// player, one of the stack when it was placed; throw away throws one item of the stack out.
//
// scr_fireball(): one fire blob from the player, its direction off by -5 ... 5 degrees and its
// speed 4 ... 8 (whole numbers), piercing 120 at 0.25 damage; the next may follow 3 steps later.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

// The plane seat's input is bound to no key or button, so it is never pressed.
struct Inputs {
  bool fire = false, spin = false, place = false, throwAway = false, planeSeat = false;
};

Inputs ReadInputs(const bdl::Ctx& c) {
  Inputs in;
  const bool space = bdl::Truth(c.Call(F::keyboard_check, bdl::Value(key::kSpace)));
  if (bdl::Truth(GetGlobal(V::p1keyboard))) {
    in.fire = space;
    in.place = bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(key::kSpace)));
    in.throwAway = bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(key::kX)));
    in.spin = bdl::Truth(c.Call(F::keyboard_check, bdl::Value(key::kShift)));
  } else {
    in.fire = bdl::Truth(c.Call(F::gamepad_button_check, GetGlobal(V::p1controller), bdl::Value(gp::kFace1))) || space;
  }
  return in;
}

// One of the stack in hand used up.
void UseOne(const bdl::Ctx& c, double id) {
  c.Run(bdl_Script_scr_itemdrop_selected_amount, bdl::Value(id), bdl::Value(1.0));
}

// A building block of the object in front of the player; one of the stack when it was placed.
void Place(CInstance* self, CInstance* other, double id, int32_t object) {
  const bdl::Ctx c{self, other};
  if (!HoldsInHand(self, other, id)) return;
  SetMy(self, V::o, Object(object));
  if (bdl::Truth(c.Run(bdl_Script_scr_placeblock, My(self, V::o)))) UseOne(c, id);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_customshoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_customshoot", 1);
  const bdl::Ctx c{self, other};
  const Inputs in = ReadInputs(c);
  BDL_LINE(2);
  if (in.fire) {
    if (HoldsInHand(self, other, item::kShooter)) c.Run(bdl_Script_scr_gun1);
    if ((in.spin && My(self, V::stam) > 0.0) || My(self, V::cause) == 3.0) {
      if (SwordInHand(self, other)) {
        c.Run(bdl_Script_scr_swordspin);
        return bdl::Return(result, 1.0);
      }
    } else {
      SetMy(self, V::cause, 1.0);
    }
    BDL_LINE(3);
    static constexpr TScriptRoutine kSwings[item::kSwords] = {bdl_Script_scr_sword1, bdl_Script_scr_sword2,
                                                              bdl_Script_scr_sword3, bdl_Script_scr_sword4,
                                                              bdl_Script_scr_sword5};
    for (int n = 0; n < item::kSwords; ++n)
      if (HoldsInHand(self, other, item::kWoodenSword + n)) c.Run(kSwings[n]);
    BDL_LINE(4);
    if (HoldsInHand(self, other, item::kBomb)) {
      UseOne(c, item::kBomb);
      c.Run(bdl_Script_scr_demothrow);
    }
    BDL_LINE(5);
    if (HoldsInHand(self, other, item::kArrow)) {
      for (int volley = 0; volley < 3; ++volley) c.Run(bdl_Script_scr_arrow1);
      UseOne(c, item::kArrow);
    }
    BDL_LINE(6);
    if (HoldsInHand(self, other, item::kFire)) c.Run(bdl_Script_scr_fireball);
    if (HoldsInHand(self, other, item::kWand)) c.Run(bdl_Script_scr_shoot_bolt);
    BDL_LINE(7);
    if (HoldsInHand(self, other, item::kHpIncrease)) {
      SetGlobal(V::global_maxhp, GetGlobal(V::global_maxhp) + 1.0);
      AddMy(self, V::player_maxhp, 1.0);
      SetMy(self, V::hp, My(self, V::player_maxhp));
      UseOne(c, item::kHpIncrease);
      SetMy(self, V::delay, 60.0);
      c.Run(bdl_Script_scr_hurtsound, Sound(freeroam_asset::kHpIncreaseSound));
    }
    BDL_LINE(8);
    c.Run(bdl_Script_scr_decrease_durability, bdl::Value(1.0));
  }
  BDL_LINE(9);
  if (in.planeSeat) TakeOrLeavePlaneSeat(self, other);
  BDL_LINE(10);
  if (in.place) {
    Place(self, other, item::kWoodenWall, freeroam_asset::kWoodenWall);
    Place(self, other, item::kWoodenFloor, freeroam_asset::kFloor);
  }
  BDL_LINE(11);
  if (in.throwAway) c.Run(bdl_Script_scr_throwdrop_selected);
  return result;
}

GAME_BINDER(scr_customshoot)

BDL_DIRECT_SCRIPT(bdl_Script_scr_fireball, 1) {
  BDL_SCRIPT("bdl_Script_scr_fireball", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::bullet, CreateHere(self, other, freeroam_asset::kMolitovFire));
  const bdl::Value blob = My(self, V::bullet);
  BDL_LINE(2);
  Set(self, other, blob, V::direction,
      Own(self, V::direction) + c.Call(F::irandom_range, bdl::Value(-5.0), bdl::Value(5.0)));
  Set(self, other, blob, V::speed, 6.0 + c.Call(F::irandom_range, bdl::Value(-2.0), bdl::Value(2.0)));
  BDL_LINE(3);
  SetOn(self, other, blob, V::pierce, 120.0);
  SetOn(self, other, blob, V::damage, 0.25);
  BDL_LINE(4);
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::cooldown, 3.0);
  return result;
}

GAME_BINDER(scr_fireball)
