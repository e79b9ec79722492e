// scr_charId(): the class a class card stands for, from the card's object (the
// Polter card stands for class 11 here, whatever class its touch sets).
#include "game/scripts/class_select/class_select.h"

using namespace game;

namespace {
struct CharIdCard {
  int32_t card;
  double cls;
};
constexpr CharIdCard kCharIdCards[] = {
    {classsel::kChooseSharp, 1},        {classsel::kChooseDemo, 3},   {classsel::kChooseRad, 2},
    {classsel::kChooseMarks, 4},        {classsel::kChooseMedic, 5},  {classsel::kChooseSniper, 6},
    {classsel::kChooseSwordfighter, 7}, {classsel::kChooseMagic, 8},  {classsel::kChooseSparrow, 9},
    {classsel::kChoosePolter, 11},      {classsel::kChooseNinja, 10},
};
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_charId, 1) {
  BDL_SCRIPT("bdl_Script_scr_charId", 1);
  const bdl::Value object = Own(self, V::object_index);
  for (const CharIdCard& row : kCharIdCards)
    if (object == double(row.card)) SetMy(self, V::charId, row.cls);
  return result;
}

GAME_BINDER(scr_charId)
