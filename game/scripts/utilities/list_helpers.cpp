// The list and instance helpers. string_split cuts a text at each delimiter into a new list (an
// empty piece between two delimiters in a row, and at a leading or trailing one).
// instance_nearest_list lists an object's active instances nearest first, by deactivating each one
// found and then reactivating them all. ds_list_random picks an entry; ds_list_reverse makes a
// reversed copy; instance_list_random lists what a with statement visits, shuffled. scr_nearest
// gives the n-th nearest instance measured to the instances' boxes (noone without one);
// ds_list_delete_all removes every entry equal to a value. The new lists belong to the caller.
#include "game/scripts/utilities/utilities.h"

using namespace game;

namespace {

constexpr double kNoInstance = -4;

}  // namespace

RValue& bdl_Script_string_split(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_string_split", 1);
  const bdl::Ctx c{self, other};
  bdl::Value text = bdl::Arg(argc, argv, 0);
  const RValue& delimiter = bdl::Arg(argc, argv, 1);
  const bdl::Value list = c.Call(F::ds_list_create);
  const bdl::Value count = c.Call(F::string_count, delimiter, text);
  BDL_LINE(2);
  if (count == 0.0) {
    c.Call(F::ds_list_add, list, text);
    return bdl::Return(result, list);
  }
  BDL_LINE(3);
  // Each pass takes the piece and only the first character of the delimiter.
  for (int32_t pass = 0, passes = count.AsInt32(); pass < passes; ++pass) {
    const bdl::Value pos = c.Call(F::string_pos, delimiter, text);
    c.Call(F::ds_list_add, list, c.Call(F::string_copy, text, bdl::Value(1.0), pos - 1.0));
    text = c.Call(F::string_delete, text, bdl::Value(1.0), pos);
  }
  c.Call(F::ds_list_add, list, text);
  return bdl::Return(result, list);
}

RValue& bdl_Script_instance_nearest_list(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_instance_nearest_list", 1);
  const bdl::Ctx c{self, other};
  const RValue& x = bdl::Arg(argc, argv, 0);
  const RValue& y = bdl::Arg(argc, argv, 1);
  const RValue& object = bdl::Arg(argc, argv, 2);
  const bdl::Value list = c.Call(F::ds_list_create);
  BDL_LINE(2);
  for (;;) {
    const bdl::Value nearest = c.Call(F::instance_nearest, x, y, object);
    if (nearest == kNoInstance) break;
    c.Call(F::ds_list_add, list, nearest);
    c.Call(F::instance_deactivate_object, nearest);
  }
  BDL_LINE(3);
  for (bdl::Value k(0.0); k < c.Call(F::ds_list_size, list); k = k + 1.0)
    c.Call(F::instance_activate_object, c.Call(F::ds_list_find_value, list, k));
  return bdl::Return(result, list);
}

RValue& bdl_Script_ds_list_random(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_ds_list_random", 1);
  const bdl::Ctx c{self, other};
  const RValue& list = bdl::Arg(argc, argv, 0);
  const bdl::Value k = c.Call(F::irandom, c.Call(F::ds_list_size, list) - 1.0);
  return bdl::Return(result, c.Call(F::ds_list_find_value, list, k));
}

RValue& bdl_Script_ds_list_reverse(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_ds_list_reverse", 1);
  const bdl::Ctx c{self, other};
  const RValue& list = bdl::Arg(argc, argv, 0);
  const bdl::Value reversed = c.Call(F::ds_list_create);
  BDL_LINE(2);
  for (bdl::Value k = c.Call(F::ds_list_size, list) - 1.0; k >= 0.0; k = k - 1.0)
    c.Call(F::ds_list_add, reversed, c.Call(F::ds_list_find_value, list, k));
  return bdl::Return(result, reversed);
}

RValue& bdl_Script_instance_list_random(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_instance_list_random", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value list = c.Call(F::ds_list_create);
  BDL_LINE(2);
  BDL_WITH(bdl::Arg(argc, argv, 0)) { c.Call(F::ds_list_add, list, Own(self, V::id)); }
  BDL_LINE(3);
  c.Call(F::ds_list_shuffle, list);
  return bdl::Return(result, list);
}

RValue& bdl_Script_scr_nearest(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_nearest", 1);
  const bdl::Ctx c{self, other};
  const RValue& x = bdl::Arg(argc, argv, 0);
  const RValue& y = bdl::Arg(argc, argv, 1);
  const RValue& object = bdl::Arg(argc, argv, 2);
  const bdl::Value n =
      c.Call(F::min, c.Call(F::max, bdl::Value(1.0), bdl::Arg(argc, argv, 3)), c.Call(F::instance_number, object));
  BDL_LINE(2);
  const bdl::Value queue = c.Call(F::ds_priority_create);
  bdl::Value nearest(kNoInstance);
  BDL_LINE(3);
  BDL_WITH(object) { c.Call(F::ds_priority_add, queue, Own(self, V::id), c.Call(F::distance_to_point, x, y)); }
  BDL_LINE(4);
  for (int32_t k = 0, times = n.AsInt32(); k < times; ++k) nearest = c.Call(F::ds_priority_delete_min, queue);
  BDL_LINE(5);
  c.Call(F::ds_priority_destroy, queue);
  return bdl::Return(result, nearest);
}

RValue& bdl_Script_ds_list_delete_all(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_ds_list_delete_all", 1);
  const bdl::Ctx c{self, other};
  const RValue& list = bdl::Arg(argc, argv, 0);
  const RValue& value = bdl::Arg(argc, argv, 1);
  BDL_LINE(2);
  for (;;) {
    const bdl::Value pos = c.Call(F::ds_list_find_index, list, value);
    if (pos == -1.0) break;
    c.Call(F::ds_list_delete, list, pos);
  }
  return result;
}

GAME_BINDER(string_split)
GAME_BINDER(instance_nearest_list)
GAME_BINDER(ds_list_random)
GAME_BINDER(ds_list_reverse)
GAME_BINDER(instance_list_random)
GAME_BINDER(scr_nearest)
GAME_BINDER(ds_list_delete_all)
