// The enemies' item drop while global.enemies_drop_items is set. scr_item_drop_formula(kind) runs
// on a dying enemy with its `enemy_id`: a zombie (1) drops an "HP Increase" one time in 151, a
// bomber (2) 2 to 5 bombs one time in 6, an archer (3) 1 to 5 arrows one time in 2; the count is
// drawn only when the chance hits, and the pickup slides out of the enemy's position. Any other
// kind drops nothing. scr_spawn_item(first, second, type) leaves a pickup at the caller with
// `itemType` and `image_index` set to type (its first two arguments are not read); nothing calls
// it, and such a pickup holds item 0.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

struct Drop {
  double kind, chance;  // a drop when irandom(chance) equals chance
  double id, fewest, most, limit;
};
constexpr Drop kDrops[] = {
    {1, 150, item::kHpIncrease, 1, 1, 1},
    {2, 5, item::kBomb, 2, 5, 50},
    {3, 1, item::kArrow, 1, 5, 50},
};

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_item_drop_formula, 1) {
  BDL_SCRIPT("bdl_Script_scr_item_drop_formula", 1);
  const bdl::Ctx c{self, other};
  const RValue& kind = bdl::Arg(argc, argv, 0);
  for (const Drop& d : kDrops) {
    if (!bdl::Equal(kind, d.kind)) continue;
    if (c.Call(F::irandom, bdl::Value(d.chance)) != d.chance) continue;
    const bdl::Value count = c.Call(F::irandom_range, bdl::Value(d.fewest), bdl::Value(d.most));
    GiveStack(self, other, Stack{d.id, count, d.limit, Bool(false), 1.0, 1.0});
  }
  return result;
}

GAME_BINDER(scr_item_drop_formula)

BDL_DIRECT_SCRIPT(bdl_Script_scr_spawn_item, 3) {
  BDL_SCRIPT("bdl_Script_scr_spawn_item", 1);
  const bdl::Value pickup = CreateHere(self, other, freeroam_asset::kItem);
  BDL_LINE(2);
  const RValue& type = bdl::Arg(argc, argv, 2);
  SetOn(self, other, pickup, V::itemType, type);
  Set(self, other, pickup, V::image_index, type);
  return result;
}

GAME_BINDER(scr_spawn_item)
