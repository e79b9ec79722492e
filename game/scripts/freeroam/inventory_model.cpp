// The inventory model over the hotbar's slots (0 to maxItems - 1). scr_itempickup(id, amount,
// limit, has-durability, durability, full durability, magic) puts a whole stack into the first
// slot, in index order, that is either a stack of the same id with room for all of it (under the
// limit passed in, not the slot's own) or empty; it is never split, and 0 comes back when no slot
// qualifies. A stack added to an existing one keeps that slot's limit, wear and magic flag; a new
// stack writes its limit and magic flag, and its wear only when it has durability, and adds its
// amount to the count the slot holds (0 once the inventory's Step has cleaned it).
// scr_itemcheck(id) is 1 when a slot holds the id; scr_itemdrop(id) and scr_itemuse(id) empty the
// first slot holding it (the whole stack, no pickup made) and give 1, else 0.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

// The first hotbar slot holding the id, or -1.
int32_t FirstHolding(const RValue& id) {
  const int32_t slots = HotbarSlots();
  for (int32_t i = 0; i < slots; ++i)
    if (SlotGet(Slot::kId, i) == id) return i;
  return -1;
}

// scr_itemdrop and scr_itemuse: the first slot holding the id becomes empty.
RValue& EmptyFirstHolding(RValue& result, const RValue& id) {
  const int32_t slot = FirstHolding(id);
  if (slot < 0) return bdl::Return(result, 0.0);
  SlotSet(Slot::kId, slot, kEmptySlot);
  return bdl::Return(result, 1.0);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_itempickup, 7) {
  BDL_SCRIPT("bdl_Script_scr_itempickup", 1);
  const RValue& id = bdl::Arg(argc, argv, 0);
  const RValue& amount = bdl::Arg(argc, argv, 1);
  const RValue& limit = bdl::Arg(argc, argv, 2);
  const RValue& hasDurability = bdl::Arg(argc, argv, 3);
  const int32_t slots = HotbarSlots();
  for (int32_t i = 0; i < slots; ++i) {
    BDL_LINE(2);
    const bdl::Value held = SlotGet(Slot::kId, i);
    if (held == id && SlotGet(Slot::kQuantity, i) + amount <= limit) {
      SlotSet(Slot::kQuantity, i, SlotGet(Slot::kQuantity, i) + amount);
      return bdl::Return(result, 1.0);
    }
    if (held == kEmptySlot) {
      BDL_LINE(3);
      if (bdl::Truth(hasDurability)) {
        SlotSet(Slot::kHasDurability, i, true);
        SlotSet(Slot::kDurability, i, bdl::Arg(argc, argv, 4));
        SlotSet(Slot::kMaxDurability, i, bdl::Arg(argc, argv, 5));
      }
      SlotSet(Slot::kMaxQuantity, i, limit);
      SlotSet(Slot::kQuantity, i, SlotGet(Slot::kQuantity, i) + amount);
      SlotSet(Slot::kId, i, id);
      SlotSet(Slot::kIsMagic, i, bdl::Arg(argc, argv, 6));
      return bdl::Return(result, 1.0);
    }
  }
  return bdl::Return(result, 0.0);
}

GAME_BINDER(scr_itempickup)

BDL_DIRECT_SCRIPT(bdl_Script_scr_itemcheck, 1) {
  BDL_SCRIPT("bdl_Script_scr_itemcheck", 1);
  return bdl::Return(result, FirstHolding(bdl::Arg(argc, argv, 0)) >= 0 ? 1.0 : 0.0);
}

GAME_BINDER(scr_itemcheck)

BDL_DIRECT_SCRIPT(bdl_Script_scr_itemdrop, 1) {
  BDL_SCRIPT("bdl_Script_scr_itemdrop", 1);
  return EmptyFirstHolding(result, bdl::Arg(argc, argv, 0));
}

GAME_BINDER(scr_itemdrop)

BDL_DIRECT_SCRIPT(bdl_Script_scr_itemuse, 1) {
  BDL_SCRIPT("bdl_Script_scr_itemuse", 1);
  return EmptyFirstHolding(result, bdl::Arg(argc, argv, 0));
}

GAME_BINDER(scr_itemuse)
