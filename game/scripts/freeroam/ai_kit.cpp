// The path-finding kit's state, kept on the instance that uses it: `_grid` (a motion-planning grid
// over the whole room from (0, 0), cells `width` x `height`), `_path` (the path it follows),
// `_obstacles` (a list of the obstacle objects added, in order, an object added twice standing
// twice), `_priorityGrid` (the target priorities, a grid of the same columns and rows, all 0) and
// `precise` (obstacle cells by precise masks rather than boxes). Instances of the obstacle object
// (object 111) block every kit grid whether listed or not.
//
// AI_init(w, h, precise) sets the kit up (switching the debug drawing on and writing "Ok"; a
// set-up held from before is not freed), AI_reset() frees it and sets it up again with the same
// cells (the obstacle list and priorities are then empty), AI_flush() frees it, AI_delete()
// frees it and destroys the instance. AI_add_obstacles(o) blocks o's instances now and lists o;
// AI_add_raw_obstacle(x, y) makes an obstacle-object instance there and blocks all of them;
// AI_delete_obstacles(o) unlists o once and rebuilds; AI_recheck() rebuilds the blocked cells
// from the list and the obstacle object as they stand now (leaving `i` at the list's size).
// AI_stop() stops following the path; AI_hasReached() is whether the path's end is reached;
// AI_rur() is the kit's documentation entry and does nothing.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;
namespace fa = game::freeroam::freeroam_asset;

namespace {

// The grid's columns and rows for cells of w x h over the room.
bdl::Value Columns(CInstance* self, const bdl::Ctx& c, const RValue& w) {
  return c.Call(F::ceil, Own(self, V::room_width) / bdl::Value(w));
}
bdl::Value Rows(CInstance* self, const bdl::Ctx& c, const RValue& h) {
  return c.Call(F::ceil, Own(self, V::room_height) / bdl::Value(h));
}

void BlockInstancesOf(CInstance* self, const bdl::Ctx& c, const RValue& object) {
  c.Call(F::mp_grid_add_instances, My(self, V::_grid), object, My(self, V::precise));
}

void DebugMessage(const bdl::Ctx& c, const char* text) { c.Call(F::show_debug_message, TableText(text)); }

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_AI_init, 3) {
  BDL_SCRIPT("bdl_Script_AI_init", 1);
  const bdl::Ctx c{self, other};
  const RValue &w = bdl::Arg(argc, argv, 0), &h = bdl::Arg(argc, argv, 1);
  SetGlobal(V::debug, true);
  BDL_LINE(2);
  SetMy(self, V::precise, bdl::Arg(argc, argv, 2));
  SetMy(self, V::width, w);
  SetMy(self, V::height, h);
  BDL_LINE(3);
  SetMy(self, V::_grid,
        c.Call(F::mp_grid_create, bdl::Value(0.0), bdl::Value(0.0), Columns(self, c, w), Rows(self, c, h), w, h));
  SetMy(self, V::_path, c.Call(F::path_add));
  SetMy(self, V::_obstacles, c.Call(F::ds_list_create));
  BDL_LINE(6);
  BlockInstancesOf(self, c, Object(fa::kPathObstacle));
  DebugMessage(c, "Ok");
  BDL_LINE(8);
  SetMy(self, V::_priorityGrid, c.Call(F::ds_grid_create, Columns(self, c, w), Rows(self, c, h)));
  return result;
}

GAME_BINDER(AI_init)

BDL_DIRECT_SCRIPT(bdl_Script_AI_reset, 1) {
  BDL_SCRIPT("bdl_Script_AI_reset", 1);
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_AI_flush);
  c.Run(bdl_Script_AI_init, My(self, V::width), My(self, V::height), My(self, V::precise));
  return result;
}

GAME_BINDER(AI_reset)

BDL_DIRECT_SCRIPT(bdl_Script_AI_flush, 1) {
  BDL_SCRIPT("bdl_Script_AI_flush", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::mp_grid_destroy, My(self, V::_grid));
  c.Call(F::path_delete, My(self, V::_path));
  c.Call(F::ds_list_destroy, My(self, V::_obstacles));
  c.Call(F::ds_grid_destroy, My(self, V::_priorityGrid));
  return result;
}

GAME_BINDER(AI_flush)

BDL_DIRECT_SCRIPT(bdl_Script_AI_delete, 1) {
  BDL_SCRIPT("bdl_Script_AI_delete", 1);
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_AI_flush);
  c.Call(F::instance_destroy);
  return result;
}

GAME_BINDER(AI_delete)

BDL_DIRECT_SCRIPT(bdl_Script_AI_add_obstacles, 1) {
  BDL_SCRIPT("bdl_Script_AI_add_obstacles", 1);
  const bdl::Ctx c{self, other};
  const RValue& object = bdl::Arg(argc, argv, 0);
  BlockInstancesOf(self, c, object);
  c.Call(F::ds_list_add, My(self, V::_obstacles), object);
  return result;
}

GAME_BINDER(AI_add_obstacles)

BDL_DIRECT_SCRIPT(bdl_Script_AI_add_raw_obstacle, 2) {
  BDL_SCRIPT("bdl_Script_AI_add_raw_obstacle", 1);
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_instance_create, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), Object(fa::kPathObstacle));
  BlockInstancesOf(self, c, Object(fa::kPathObstacle));
  return result;
}

GAME_BINDER(AI_add_raw_obstacle)

BDL_DIRECT_SCRIPT(bdl_Script_AI_delete_obstacles, 1) {
  BDL_SCRIPT("bdl_Script_AI_delete_obstacles", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value list = My(self, V::_obstacles);
  c.Call(F::ds_list_delete, list, c.Call(F::ds_list_find_index, list, bdl::Arg(argc, argv, 0)));
  BDL_LINE(3);
  c.Run(bdl_Script_AI_recheck);
  return result;
}

GAME_BINDER(AI_delete_obstacles)

BDL_DIRECT_SCRIPT(bdl_Script_AI_recheck, 1) {
  BDL_SCRIPT("bdl_Script_AI_recheck", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::mp_grid_clear_all, My(self, V::_grid));
  BDL_LINE(2);
  // The loop counter is the instance's `i`; the list's size is read on every pass.
  for (SetMy(self, V::i, 0.0); My(self, V::i) < c.Call(F::ds_list_size, My(self, V::_obstacles));
       AddMy(self, V::i, 1.0))
    BlockInstancesOf(self, c, c.Call(F::ds_list_find_value, My(self, V::_obstacles), My(self, V::i)));
  BDL_LINE(3);
  BlockInstancesOf(self, c, Object(fa::kPathObstacle));
  return result;
}

GAME_BINDER(AI_recheck)

BDL_DIRECT_SCRIPT(bdl_Script_AI_stop, 1) {
  BDL_SCRIPT("bdl_Script_AI_stop", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::path_end);
  return result;
}

GAME_BINDER(AI_stop)

BDL_DIRECT_SCRIPT(bdl_Script_AI_hasReached, 1) {
  BDL_SCRIPT("bdl_Script_AI_hasReached", 1);
  return bdl::Return(result, Bool(Own(self, V::path_position) == 1.0));
}

GAME_BINDER(AI_hasReached)

BDL_DIRECT_SCRIPT(bdl_Script_AI_rur, 1) {
  BDL_SCRIPT("bdl_Script_AI_rur", 1);
  return result;
}

GAME_BINDER(AI_rur)
