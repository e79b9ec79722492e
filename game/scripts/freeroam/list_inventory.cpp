// The list form of the inventory, beside the slot arrays that the game plays with: one global
// list `inv` of records [item id, count], in the order the items were first counted, at most one
// record an item, with no limits, wear or magic. Nothing in the game uses it. The first use makes
// the list (empty) when `global.inv` was never set.
//
// scr_itemcheckNEW(id): [position] of the item's record, -1 when no record has the id.
// scr_itempickupNEW(id, amount): counts one of the item in (a new record [id, 1], or one more in
// its record); the amount is not read. scr_itemcheckselectedNEW(id): [slotselected] when the
// record at the selected position holds the item, else -1 (also when that position is not in
// the list). A list entry that is not a record is the runtime's indexing error.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

// global.inv, made on first use.
bdl::Value InventoryList(const bdl::Ctx& c) {
  if (GetGlobal(V::inv).Kind() == VALUE_UNDEFINED) SetGlobal(V::inv, c.Call(F::ds_list_create));
  return GetGlobal(V::inv);
}

bdl::Value Element(const RValue& record, int32_t index) {
  bdl::Value out;
  bdl::GetElement(record, index, out);
  return out;
}

bdl::Value Position(int32_t k) {
  bdl::Value found = bdl::NewArray(1);
  bdl::SetElement(found, 0, bdl::Value(double(k)));
  return found;
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_itemcheckNEW, 1) {
  BDL_SCRIPT("bdl_Script_scr_itemcheckNEW", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value list = InventoryList(c);
  for (int32_t k = 0; bdl::Value(double(k)) < c.Call(F::ds_list_size, list); ++k) {
    const bdl::Value record = c.Call(F::ds_list_find_value, list, bdl::Value(double(k)));
    if (Element(record, 0) == bdl::Arg(argc, argv, 0)) return bdl::Return(result, Position(k));
  }
  return bdl::Return(result, -1.0);
}

GAME_BINDER(scr_itemcheckNEW)

BDL_DIRECT_SCRIPT(bdl_Script_scr_itempickupNEW, 1) {
  BDL_SCRIPT("bdl_Script_scr_itempickupNEW", 1);
  const bdl::Ctx c{self, other};
  const RValue& id = bdl::Arg(argc, argv, 0);
  const bdl::Value found = c.Run(bdl_Script_scr_itemcheckNEW, id);
  const bdl::Value list = InventoryList(c);
  BDL_LINE(2);
  if (found.Kind() != VALUE_ARRAY) {
    bdl::Value record = bdl::NewArray(2);
    bdl::SetElement(record, 0, id);
    bdl::SetElement(record, 1, bdl::Value(1.0));
    c.Call(F::ds_list_add, list, record);
    return result;
  }
  BDL_LINE(3);
  bdl::Value record = c.Call(F::ds_list_find_value, list, Element(found, 0));
  bdl::SetElement(record, 1, Element(record, 1) + 1.0);
  return result;
}

GAME_BINDER(scr_itempickupNEW)

BDL_DIRECT_SCRIPT(bdl_Script_scr_itemcheckselectedNEW, 1) {
  BDL_SCRIPT("bdl_Script_scr_itemcheckselectedNEW", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value list = InventoryList(c);
  const bdl::Value selected = GetGlobal(V::slotselected);
  if (!(selected >= 0.0 && selected < c.Call(F::ds_list_size, list))) return bdl::Return(result, -1.0);
  BDL_LINE(2);
  const bdl::Value record = c.Call(F::ds_list_find_value, list, selected);
  if (!(Element(record, 0) == bdl::Arg(argc, argv, 0))) return bdl::Return(result, -1.0);
  return bdl::Return(result, Position(Selected()));
}

GAME_BINDER(scr_itemcheckselectedNEW)
