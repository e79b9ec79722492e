// scr_checkforMed(): Rur's healing aura, run by every player at the start of
// its step. For each slot whose class is Rur, a player whose box is 25 pixels
// or less from that slot's player gains 0.01 x the Rur perk level. A Rur never
// counts himself (the distance skips the caller), two Rurs heal each other, and
// a player near several is healed by each. hp is not capped here.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kAuraPlayerParent = 97;
constexpr double kAuraRange = 25, kAuraRurClass = 5;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_checkforMed, 1) {
  BDL_SCRIPT("bdl_Script_scr_checkforMed", 1);
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(c.Call(F::instance_exists, Object(kAuraPlayerParent)))) return result;
  struct Slot {
    int32_t object;
    V character;
  };
  static const Slot kSlots[4] = {{101, V::p1char}, {105, V::p2char}, {106, V::p3char}, {107, V::p4char}};
  for (const Slot& slot : kSlots) {
    SetMy(self, V::f, Object(slot.object));
    if (GetGlobal(slot.character) == kAuraRurClass && c.Call(F::distance_to_object, My(self, V::f)) <= kAuraRange)
      SetMy(self, V::hp, My(self, V::hp) + GetGlobal(V::medlvl) * 0.01);
  }
  return result;
}

GAME_BINDER(scr_checkforMed)
