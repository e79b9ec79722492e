// The item catalogue's names. scr_item_name() sets the caller's `itemName` to the name of the item
// in hand; an empty slot and the ids without a name (1, 2 and 3) leave the last name shown. The
// bomb's name is the number 5 made text. scr_itemmacro, scr_item_durability_macro,
// scr_item_name_macro and scr_open_inventory do nothing.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

struct Named {
  double id;
  const char* name;  // nullptr: the id made text
};
// In the order the names are tried.
constexpr Named kNames[] = {
    {item::kShooter, "Dodize's Shooter"}, {item::kWoodenSword, "Wooden Sword"}, {item::kStoneSword, "Stone Sword"},
    {item::kIronSword, "Iron Sword"},     {item::kGoldSword, "Gold Sword"},     {item::kDiamondSword, "Diamond Sword"},
    {item::kHpIncrease, "HP Increase"},   {item::kBomb, nullptr},               {item::kArrow, "Arrow"},
    {item::kFire, "FIAHHHHH!!!"},         {item::kWand, "Wand of Zapping"},     {item::kWood, "Wood"},
    {item::kStone, "Stone"},              {item::kWoodenWall, "Wooden Wall"},   {item::kWoodenFloor, "Wooden Floor"},
};

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_item_name, 1) {
  BDL_SCRIPT("bdl_Script_scr_item_name", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value held = SlotGet(Slot::kId, Selected());
  for (const Named& n : kNames) {
    if (held != n.id) continue;
    SetMy(self, V::itemName, n.name ? TableText(n.name) : c.Call(F::string, bdl::Value(n.id)));
    break;
  }
  return result;
}

GAME_BINDER(scr_item_name)

BDL_DIRECT_SCRIPT(bdl_Script_scr_itemmacro, 1) {
  BDL_SCRIPT("bdl_Script_scr_itemmacro", 1);
  return result;
}

GAME_BINDER(scr_itemmacro)

BDL_DIRECT_SCRIPT(bdl_Script_scr_item_durability_macro, 1) {
  BDL_SCRIPT("bdl_Script_scr_item_durability_macro", 1);
  return result;
}

GAME_BINDER(scr_item_durability_macro)

BDL_DIRECT_SCRIPT(bdl_Script_scr_item_name_macro, 1) {
  BDL_SCRIPT("bdl_Script_scr_item_name_macro", 1);
  return result;
}

GAME_BINDER(scr_item_name_macro)

BDL_DIRECT_SCRIPT(bdl_Script_scr_open_inventory, 1) {
  BDL_SCRIPT("bdl_Script_scr_open_inventory", 1);
  return result;
}

GAME_BINDER(scr_open_inventory)
