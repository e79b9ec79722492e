// The path-finding kit's movement, on the state AI_init sets up. Every search writes "Path...",
// then "Ok" and "Started" when a route was found and the instance set on it, or "Path could not
// be computed" (the path, and any path being followed, left as they were).
//
// AI_move_target(x, y, diagonal, speed): a route from where the instance stands to (x, y) over the
// free cells, followed to its end (true), or false. AI_patrol(x, y, diagonal, speed): the same
// route run back and forth without end. AI_quickSet(x, y, speed): the kit set up with cells the
// size of the nearest obstacle as drawn (precise obstacle masks), then a diagonal route to (x, y).
//
// Targets: AI_add_target(x, y, priority) adds the priority to the cell holding the point (a point
// off the grid is refused by the grid, with its console line). AI_move(speed, diagonal) heads for
// the top-left corner of the cell of the highest priority above 0 (ties to the lowest column,
// then row) and clears that cell, reached or not; with none it writes "No targets on list!" and
// gives false. AI_keepMoving(speed, diagonal) takes the next target once the path's end is
// reached.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;
namespace fa = game::freeroam::freeroam_asset;

namespace {

void KitMessage(const bdl::Ctx& c, const char* text) { c.Call(F::show_debug_message, TableText(text)); }

// The search of AI_move_target and AI_patrol, with the path's end action (0 stop, 3 back again).
bool Route(CInstance* self, const bdl::Ctx& c, const RValue& x, const RValue& y, const RValue& diagonal,
           const RValue& speed, double endAction) {
  KitMessage(c, "Path...");
  const bdl::Value path = My(self, V::_path);
  if (bdl::Truth(c.Call(F::mp_grid_path, My(self, V::_grid), path, Own(self, V::x), Own(self, V::y), x, y, diagonal))) {
    KitMessage(c, "Ok");
    c.Call(F::path_start, path, speed, bdl::Value(endAction), Bool(true));
    KitMessage(c, "Started");
    return true;
  }
  KitMessage(c, "Path could not be computed");
  return false;
}

// The cell size of AI_quickSet: the nearest obstacle's sprite as drawn; with no obstacle in the
// room, the obstacle object's own sprite at scale 1.
void QuickCells(CInstance* self, CInstance* other, bdl::Value& w, bdl::Value& h) {
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, fa::kPathObstacle)) {
    const bdl::Value sprite = c.Call(F::object_get_sprite, Object(fa::kPathObstacle));
    w = c.Call(F::sprite_get_width, sprite);
    h = c.Call(F::sprite_get_height, sprite);
    return;
  }
  const bdl::Value n = Nearest(self, other, fa::kPathObstacle);
  const bdl::Value sprite = Get(self, other, n, V::sprite_index);
  w = Get(self, other, n, V::image_xscale) * c.Call(F::sprite_get_width, sprite);
  h = Get(self, other, n, V::image_yscale) * c.Call(F::sprite_get_height, sprite);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_AI_move_target, 4) {
  BDL_SCRIPT("bdl_Script_AI_move_target", 1);
  const bdl::Ctx c{self, other};
  return bdl::Return(result, Bool(Route(self, c, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1),
                                        bdl::Arg(argc, argv, 2), bdl::Arg(argc, argv, 3), 0)));
}

GAME_BINDER(AI_move_target)

BDL_DIRECT_SCRIPT(bdl_Script_AI_patrol, 4) {
  BDL_SCRIPT("bdl_Script_AI_patrol", 1);
  const bdl::Ctx c{self, other};
  return bdl::Return(result, Bool(Route(self, c, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1),
                                        bdl::Arg(argc, argv, 2), bdl::Arg(argc, argv, 3), 3)));
}

GAME_BINDER(AI_patrol)

BDL_DIRECT_SCRIPT(bdl_Script_AI_quickSet, 3) {
  BDL_SCRIPT("bdl_Script_AI_quickSet", 1);
  const bdl::Ctx c{self, other};
  bdl::Value w, h;
  QuickCells(self, other, w, h);
  BDL_LINE(2);
  c.Run(bdl_Script_AI_init, w, h, Bool(true));
  BDL_LINE(3);
  c.Run(bdl_Script_AI_move_target, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), Bool(true),
        bdl::Arg(argc, argv, 2));
  return result;
}

GAME_BINDER(AI_quickSet)

BDL_DIRECT_SCRIPT(bdl_Script_AI_add_target, 3) {
  BDL_SCRIPT("bdl_Script_AI_add_target", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::ds_grid_add, My(self, V::_priorityGrid), c.Call(F::floor, bdl::Arg(argc, argv, 0) / My(self, V::width)),
         c.Call(F::floor, bdl::Arg(argc, argv, 1) / My(self, V::height)), bdl::Arg(argc, argv, 2));
  return result;
}

GAME_BINDER(AI_add_target)

BDL_DIRECT_SCRIPT(bdl_Script_AI_move, 2) {
  BDL_SCRIPT("bdl_Script_AI_move", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value grid = My(self, V::_priorityGrid), zero(0.0);
  const bdl::Value right = c.Call(F::ds_grid_width, grid) - 1.0, bottom = c.Call(F::ds_grid_height, grid) - 1.0;
  const bdl::Value most = c.Call(F::ds_grid_get_max, grid, zero, zero, right, bottom);
  if (!(most > 0.0)) {
    BDL_LINE(3);
    KitMessage(c, "No targets on list!");
    return bdl::Return(result, Bool(false));
  }
  BDL_LINE(2);
  const bdl::Value column = c.Call(F::ds_grid_value_x, grid, zero, zero, right, bottom, most);
  const bdl::Value row = c.Call(F::ds_grid_value_y, grid, zero, zero, right, bottom, most);
  const bdl::Value reached = c.Run(bdl_Script_AI_move_target, column * My(self, V::width), row * My(self, V::height),
                                   bdl::Arg(argc, argv, 1), bdl::Arg(argc, argv, 0));
  c.Call(F::ds_grid_set, grid, column, row, zero);
  return bdl::Return(result, reached);
}

GAME_BINDER(AI_move)

BDL_DIRECT_SCRIPT(bdl_Script_AI_keepMoving, 2) {
  BDL_SCRIPT("bdl_Script_AI_keepMoving", 1);
  const bdl::Ctx c{self, other};
  if (bdl::Truth(c.Run(bdl_Script_AI_hasReached)))
    c.Run(bdl_Script_AI_move, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1));
  return result;
}

GAME_BINDER(AI_keepMoving)
