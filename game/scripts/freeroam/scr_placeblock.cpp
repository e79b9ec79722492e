// scr_placeblock(object): one building block of the object, 64 px in front of the caller (to the
// right for any direction but 90, 180 and 270), snapped to the 32 px grid; 1 when a block was
// placed and kept. Nothing is made when the caller's own mask at that point meets a solid or a
// block of the same kind. A block made off the grid is snapped (halves to the even multiple) and
// taken back again, with its Destroy, when it then meets a solid or the free-roam player; a block
// made right on the grid stays as it is, untested, and gives 0 all the same. The new block's id
// stays in the caller's `a`.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

struct Facing {
  double direction, dx, dy;
};
// Tested in this order, each match overriding the last; right is the default.
constexpr Facing kFacings[] = {{0, 64, 0}, {180, -64, 0}, {90, 0, -64}, {270, 0, 64}};
constexpr double kGrid = 32;

bool Meets(const bdl::Ctx& c, const RValue& x, const RValue& y, int32_t object) {
  return bdl::Truth(c.Call(F::place_meeting, x, y, Object(object)));
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_placeblock, 1) {
  BDL_SCRIPT("bdl_Script_scr_placeblock", 1);
  const bdl::Ctx c{self, other};
  const RValue& block = bdl::Arg(argc, argv, 0);
  const Facing* facing = &kFacings[0];
  const bdl::Value direction = Own(self, V::direction);
  for (const Facing& f : kFacings)
    if (direction == f.direction) facing = &f;
  BDL_LINE(2);
  const bdl::Value x = Own(self, V::x) + facing->dx, y = Own(self, V::y) + facing->dy;
  BDL_LINE(3);
  if (Meets(c, x, y, freeroam_asset::kSolid) || bdl::Truth(c.Call(F::place_meeting, x, y, block)))
    return bdl::Return(result, 0.0);
  BDL_LINE(4);
  SetMy(self, V::a, c.Run(bdl_Script_instance_create, x, y, block));
  BDL_LINE(5);
  BDL_WITH(My(self, V::a)) {
    if (bdl::Truth(c.Call(F::place_snapped, bdl::Value(kGrid), bdl::Value(kGrid)))) break;
    c.Call(F::move_snap, bdl::Value(kGrid), bdl::Value(kGrid));
    const bdl::Value bx = Own(self, V::x), by = Own(self, V::y);
    if (Meets(c, bx, by, freeroam_asset::kSolid) || Meets(c, bx, by, freeroam_asset::kCustomPlayer)) {
      c.Call(F::instance_destroy);
      return bdl::Return(result, 0.0);
    }
    return bdl::Return(result, 1.0);
  }
  return bdl::Return(result, 0.0);
}

GAME_BINDER(scr_placeblock)
