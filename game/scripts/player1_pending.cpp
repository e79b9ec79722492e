// TEMPORARY: the player control scripts the player objects call, until they land with the player
// scripts' own work (the record, the guard and shield filter, the throw back, movement, sprite
// choice, the death check and the death logic, the body effects). Each stand-in does the least
// its callers rely on and is deleted when the real script arrives.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

// The binder of a pending script: its global variable resolved here (its name is not in
// game/names.h while it is pending).
void BindPending(CInstance* self, const char* name, TScriptRoutine routine) {
  // The cell starts with the id -1 and is resolved from the name first, because the bind below
  // works on the resolved cell. The name is plain text, so a misspelling would still compile.
  bdl::VarCell cell{name, -1};
  bdl::ResolveVarCells(&cell, 1, nullptr);
  bdl::BindGlobalScript(self, cell, routine);
}

// A pending script's own instance variable.
bdl::VarCell PendingCell(const char* name) {
  // The lookup runs on every call and the cell is returned by value, so a caller that needs it
  // repeatedly should keep the result, as PendingThrow does in a static.
  bdl::VarCell cell{name, -1};
  bdl::ResolveVarCells(&cell, 1, nullptr);
  return cell;
}

}  // namespace

// The record: full health and stamina by the shared maxima (no class factors), empty timers.
RValue& bdl_Script_scr_player_initialize(CInstance* self, CInstance* other, RValue& result, int argc,
                                         RValue** argv) {
  // The maxima are written before the values copied from them, so this order matters: `stam` reads
  // `maxstam`, `hp` reads `player_maxhp`, and the shield is worked out from `player_maxhp` too.
  // Any earlier values on the instance are overwritten, so a second call refills the player.
  BDL_SCRIPT("bdl_Script_scr_player_initialize", 1);
  SetMy(self, V::maxstam, GetGlobal(V::global_maxstam));
  SetMy(self, V::stam, My(self, V::maxstam));
  SetMy(self, V::player_maxhp, GetGlobal(V::global_maxhp));
  SetMy(self, V::hp, My(self, V::player_maxhp));
  SetMy(self, V::prevhp, 0.0);
  // The shield's maximum is one and a half times the health: with a shared maximum of 100,
  // `player_maxhp` is 100 and both shield values become 150. The shield starts full, but
  // `hasShield` is false.
  SetMy(self, V::shieldhpmax, bdl::Mul(My(self, V::player_maxhp), 1.5));
  SetMy(self, V::shieldhp, My(self, V::shieldhpmax));
  SetMy(self, V::shieldRegenCoolDown, 0.0);
  SetMy(self, V::hasShield, false);
  SetMy(self, V::shieldOnTimer, false);
  SetMy(self, V::shieldTimer, 0.0);
  // These need a real 0 before other code reads them or counts with them, since reading an
  // instance variable that was never set is an error in GameMaker.
  for (V v : {V::delay, V::inv, V::abilitycooldown, V::grenades, V::keys, V::essenceObtained, V::totalDamage,
              V::frameDamage, V::invulnTime, V::d, V::weaponanimationtime, V::maxweaponanimationtime,
              V::lightningDrawTime, V::lightningDrawX, V::lightningDrawY})
    SetMy(self, v, 0.0);
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::killedby, 1.0);
  // The health timer starts at its maximum of 30, whereas `invulnTime` was zeroed in the loop
  // above and gets just its maximum here.
  SetMy(self, V::hpTimerMax, 30.0);
  SetMy(self, V::hpTimer, 30.0);
  SetMy(self, V::invulnTimeMax, 30.0);
  SetMy(self, V::specialEarnNumber, 40.0);
  SetMy(self, V::specialRegenLvl, 1.0);
  SetMy(self, V::weapon, 1.0);
  SetMy(self, V::startup, -1.0);
  SetMy(self, V::startuptime, 10.0);
  SetMy(self, V::drawdirx, 1.0);
  SetMy(self, V::drawdiry, 1.0);
  // A negative horizontal scale mirrors the sprite, at its normal width. `image_xscale` is a
  // built-in variable, so it is written through SetBuiltin instead of SetMy.
  bdl::SetBuiltin(self, Var(V::image_xscale), bdl::Value(-1.0));
  return result;
}

// No guard and no shield: every amount passes.
RValue& bdl_Script_scr_checkshield(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  // The answer is true whatever the arguments are, and nothing on self is changed, so a caller
  // that tests it goes on as if the hit were not stopped.
  BDL_SCRIPT("bdl_Script_scr_checkshield", 1);
  return bdl::Return(result, Bool(true));
}

// The throw back of a slot: the flying player (object 120) at the player, for the slot.
static RValue& PendingThrow(CInstance* self, CInstance* other, RValue& result, double slot) {
  // Resolved on the first throw and then shared by all four slots, since the cell identifies the
  // variable name and not an instance.
  static bdl::VarCell player = PendingCell("player");
  // Positive health is enough for any slot; `s` matters for slot 1 alone. With `hp` 0 and `s`
  // true, slot 1 still throws, while slot 2 returns here without creating anything.
  const bool thrown = bdl::Greater(My(self, V::hp), 0.0) || (slot == 1 && bdl::Equal(My(self, V::s), Bool(true)));
  if (!thrown) return result;
  bdl::Value flying;
  // The new instance comes back in `flying`, so this call has to precede both the store in `f` and
  // the InstanceOf lookup below.
  bdl::CallScript(bdl_Script_instance_create, self, other, flying, bdl::GetBuiltin(self, Var(V::x)),
                  bdl::GetBuiltin(self, Var(V::y)), Object(120));
  SetMy(self, V::f, flying);
  // The slot number goes on the flying instance, not on self, so that the body carries which
  // player it stands for.
  bdl::SetVar(InstanceOf(self, other, flying), player, bdl::Value(slot));
  return result;
}
// The four entry points differ in the slot they pass; the condition and the creation are kept in
// PendingThrow, so a change there reaches every slot.
RValue& bdl_Script_scr_hitplayer(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_hitplayer", 1);
  return PendingThrow(self, other, result, 1);
}
RValue& bdl_Script_scr_hitplayer2(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_hitplayer2", 1);
  return PendingThrow(self, other, result, 2);
}
RValue& bdl_Script_scr_hitplayer3(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_hitplayer3", 1);
  return PendingThrow(self, other, result, 3);
}
RValue& bdl_Script_scr_hitplayer4(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_hitplayer4", 1);
  return PendingThrow(self, other, result, 4);
}

// No input read: the player stands.
RValue& bdl_Script_scr_movement(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  // Position, direction and speed are left as they were, and `result` goes back untouched.
  BDL_SCRIPT("bdl_Script_scr_movement", 1);
  return result;
}
RValue& bdl_Script_scr_sprite_control(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  // Besides the sprite, `cause` and `delay` stay unchanged here, so no action state ends through
  // this call.
  BDL_SCRIPT("bdl_Script_scr_sprite_control", 1);
  return result;
}

// A player at 0 health or below is destroyed.
RValue& bdl_Script_scr_checkdeath(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_checkdeath", 1);
  // Exactly 0 counts as dead, while 0.5 survives. Without arguments instance_destroy acts on the
  // calling instance, and GameMaker still finishes the event that is running, so code after this
  // call can still run.
  if (bdl::LessEq(My(self, V::hp), 0.0)) Call(F::instance_destroy, self, other);
  return result;
}
RValue& bdl_Script_scr_playerDeathLogic(CInstance* self, CInstance* other, RValue& result, int argc,
                                        RValue** argv) {
  // The arguments are not read and `result` is returned as it came in, so a caller must not take
  // it as a verdict on the slot.
  BDL_SCRIPT("bdl_Script_scr_playerDeathLogic", 1);
  return result;
}
RValue& bdl_Script_scr_dust(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  // Creates nothing, but gives callers and the binder below a routine to refer to.
  BDL_SCRIPT("bdl_Script_scr_dust", 1);
  return result;
}
RValue& bdl_Script_scr_akbahboom(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_akbahboom", 1);
  return result;
}

// The binders from here on attach a routine to the global variable of its script without running
// it. Name and routine are passed separately, so the two must be kept in step by hand.
RValue& bdl_GlobalScript_scr_player_initialize(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_player_initialize", 0);
  BindPending(self, "scr_player_initialize", bdl_Script_scr_player_initialize);
  return result;
}
RValue& bdl_GlobalScript_scr_checkshield(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_checkshield", 0);
  BindPending(self, "scr_checkshield", bdl_Script_scr_checkshield);
  return result;
}
RValue& bdl_GlobalScript_scr_hitplayer(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_hitplayer", 0);
  BindPending(self, "scr_hitplayer", bdl_Script_scr_hitplayer);
  return result;
}
// Every slot has its own global name, so slots 2 to 4 need their own binders even though their
// routines share PendingThrow.
RValue& bdl_GlobalScript_scr_hitplayer2(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_hitplayer2", 0);
  BindPending(self, "scr_hitplayer2", bdl_Script_scr_hitplayer2);
  return result;
}
RValue& bdl_GlobalScript_scr_hitplayer3(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_hitplayer3", 0);
  BindPending(self, "scr_hitplayer3", bdl_Script_scr_hitplayer3);
  return result;
}
RValue& bdl_GlobalScript_scr_hitplayer4(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_hitplayer4", 0);
  BindPending(self, "scr_hitplayer4", bdl_Script_scr_hitplayer4);
  return result;
}
RValue& bdl_GlobalScript_scr_movement(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_movement", 0);
  BindPending(self, "scr_movement", bdl_Script_scr_movement);
  return result;
}
RValue& bdl_GlobalScript_scr_sprite_control(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_sprite_control", 0);
  BindPending(self, "scr_sprite_control", bdl_Script_scr_sprite_control);
  return result;
}
RValue& bdl_GlobalScript_scr_checkdeath(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_checkdeath", 0);
  BindPending(self, "scr_checkdeath", bdl_Script_scr_checkdeath);
  return result;
}
RValue& bdl_GlobalScript_scr_playerDeathLogic(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_playerDeathLogic", 0);
  BindPending(self, "scr_playerDeathLogic", bdl_Script_scr_playerDeathLogic);
  return result;
}
RValue& bdl_GlobalScript_scr_dust(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_dust", 0);
  BindPending(self, "scr_dust", bdl_Script_scr_dust);
  return result;
}
// When a script leaves this group, its routine and its binder have to go together, because the
// binder refers to the routine directly.
RValue& bdl_GlobalScript_scr_akbahboom(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_akbahboom", 0);
  BindPending(self, "scr_akbahboom", bdl_Script_scr_akbahboom);
  return result;
}
