/*
 * Swaps a player for a flying body: the test of `hp` and `s` comes first, then the body is created
 * at the player's position and given its target, sprite and slot, and last the slot's player
 * object is deactivated.
 */
#include "game/scripts/player/throw_out.h"

#include "game/scripts/scripts.h"

namespace game {

namespace {
constexpr int32_t kSlotObjects[] = {obj::kPlayer, obj::kPlayer2, obj::kPlayer3, obj::kPlayer4};
}  // namespace

void ThrowOut(CInstance* self, CInstance* other, int slot) {
  const bdl::Ctx c{self, other};
  // Only `s` == true counts: an instance a heal left there does not.
  const bool toCentre = My(self, V::s) == Bool(true);
  if (!(My(self, V::hp) > 0.0) && !(slot == 1 && toCentre)) return;
  SetMy(self, V::rf, 100.0);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  bdl::Value flight = c.Run(bdl_Script_instance_create, x, y, Object(obj::kHitPlayer));
  SetMy(self, V::f, flight);
  const bdl::Value rf = My(self, V::rf), minusRf = rf * -1.0;
  SetOn(self, other, flight, V::dirx, x + c.Call(F::irandom_range, minusRf, rf));
  SetOn(self, other, flight, V::diry, y + c.Call(F::irandom_range, minusRf, rf));
  // The centre replaces both random targets, which have already been drawn by then.
  if (toCentre) {
    SetOn(self, other, flight, V::dirx, Own(self, V::room_width) / 2.0);
    SetOn(self, other, flight, V::diry, Own(self, V::room_height) / 2.0);
  }
  Set(self, other, flight, V::sprite_index, Own(self, V::sprite_index));
  SetOn(self, other, flight, V::player, double(slot));
  // Slot 3 picks index 2, kPlayer3, so the caller must pass 1-4.
  c.Call(F::instance_deactivate_object, Object(kSlotObjects[slot - 1]));
}

}  // namespace game
