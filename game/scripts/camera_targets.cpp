// Where the camera looks: its target point (uc_set_target_*), its own centre (uc_set_x, uc_set_y,
// uc_set_position), the list of instances it follows (replaced, extended, read, shortened) and the
// switch that keeps the view inside the room. Every script first tests for the Camera (CODE 01).
#include "game/scripts/camera_interface.h"

using namespace game;

namespace {
bdl::Value List(CInstance* self, CInstance* other) { return cam::Read(self, other, V::cam_following_list); }
bool Listed(CInstance* self, CInstance* other, const RValue& list, const RValue& entry) {
  const bdl::Ctx c{self, other};
  return c.Call(F::ds_list_find_index, list, entry) != -1.0;
}
void Append(CInstance* self, CInstance* other, const RValue& list, const RValue& entry) {
  const bdl::Ctx c{self, other};
  c.Call(F::ds_list_set, list, c.Call(F::ds_list_size, list), entry);
}
bool Alive(CInstance* self, CInstance* other, const RValue& entry) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::instance_exists, entry));
}
int32_t Length(CInstance* self, CInstance* other, const RValue& array) {
  const bdl::Ctx c{self, other};
  return c.Call(F::array_length_1d, array).AsInt32();
}
bdl::Value Element(const RValue& array, int32_t i) {
  bdl::Value e;
  bdl::GetElement(array, i, e);
  return e;
}
// Applies `change` to each existing instance given: an array's elements in order, or the one
// value. A single value that names no instance is CODE 04; an array whose changes all refuse (or
// that names none) reports `nothingInArray`.
template <typename Change>
void EachGiven(CInstance* self, CInstance* other, const RValue& instances, const char* nothingInArray, Change change) {
  const bdl::Ctx c{self, other};
  if (bdl::Truth(c.Call(F::is_array, instances))) {
    int32_t changed = 0;
    for (int32_t i = 0, n = Length(self, other, instances); i < n; ++i) {
      const bdl::Value e = Element(instances, i);
      if (Alive(self, other, e) && change(e)) ++changed;
    }
    if (changed == 0) cam::Report(self, other, nothingInArray);
  } else if (Alive(self, other, instances)) {
    change(instances);
  } else {
    cam::Report(self, other, cam::kNoneFound);
  }
}
// Sets one coordinate of the target or of the camera centre, the argument unchanged.
RValue& SetOne(CInstance* self, CInstance* other, RValue& result, const RValue& value, V v, bool builtin) {
  if (!cam::Present(self, other)) return result;
  if (builtin)
    cam::WriteBuiltin(self, other, v, value);
  else
    cam::Write(self, other, v, value);
  return result;
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_target_x, 1) {
  BDL_SCRIPT("bdl_Script_uc_set_target_x", 14);
  return SetOne(self, other, result, bdl::Arg(argc, argv, 0), V::target_x, false);
}
GAME_BINDER(uc_set_target_x)

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_target_y, 1) {
  BDL_SCRIPT("bdl_Script_uc_set_target_y", 14);
  return SetOne(self, other, result, bdl::Arg(argc, argv, 0), V::target_y, false);
}
GAME_BINDER(uc_set_target_y)

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_x, 1) {
  BDL_SCRIPT("bdl_Script_uc_set_x", 14);
  return SetOne(self, other, result, bdl::Arg(argc, argv, 0), V::x, true);
}
GAME_BINDER(uc_set_x)

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_y, 1) {
  BDL_SCRIPT("bdl_Script_uc_set_y", 14);
  return SetOne(self, other, result, bdl::Arg(argc, argv, 0), V::y, true);
}
GAME_BINDER(uc_set_y)

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_target_position, 2) {
  BDL_SCRIPT("bdl_Script_uc_set_target_position", 14);
  const bdl::Ctx c{self, other};
  if (!cam::Present(self, other)) return result;
  c.Run(bdl_Script_uc_set_target_x, bdl::Arg(argc, argv, 0));
  c.Run(bdl_Script_uc_set_target_y, bdl::Arg(argc, argv, 1));
  return result;
}
GAME_BINDER(uc_set_target_position)

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_position, 2) {
  BDL_SCRIPT("bdl_Script_uc_set_position", 14);
  const bdl::Ctx c{self, other};
  if (!cam::Present(self, other)) return result;
  c.Run(bdl_Script_uc_set_x, bdl::Arg(argc, argv, 0));
  c.Run(bdl_Script_uc_set_y, bdl::Arg(argc, argv, 1));
  return result;
}
GAME_BINDER(uc_set_position)

// Replaces the list: emptied first, then the existing instances given, in order (twice if given
// twice). A list that was never made (-4) is made here rather than cleared.
BDL_DIRECT_SCRIPT(bdl_Script_uc_set_instance_following_list, 1) {
  BDL_SCRIPT("bdl_Script_uc_set_instance_following_list", 14);
  const bdl::Ctx c{self, other};
  const bdl::Value instances = bdl::Arg(argc, argv, 0);
  if (!cam::Present(self, other)) return result;
  bdl::Value list = List(self, other);
  if (list == -4.0) {
    list = c.Call(F::ds_list_create);
    cam::Write(self, other, V::cam_following_list, list);
  }
  c.Call(F::ds_list_clear, list);
  EachGiven(self, other, instances, "CODE 03 - No instance/s found to add to the cam_following list.",
            [&](const RValue& e) {
              Append(self, other, list, e);
              return true;
            });
  return result;
}
GAME_BINDER(uc_set_instance_following_list)

// Appends the existing instances not listed yet, in order; an instance listed already is skipped
// silently when given alone.
BDL_DIRECT_SCRIPT(bdl_Script_uc_add_instance_following_list, 1) {
  BDL_SCRIPT("bdl_Script_uc_add_instance_following_list", 14);
  const bdl::Ctx c{self, other};
  const bdl::Value instances = bdl::Arg(argc, argv, 0);
  if (!cam::Present(self, other)) return result;
  const bdl::Value list = List(self, other);
  if (list == -4.0) {
    c.Run(bdl_Script_uc_set_instance_following_list, instances);
    return result;
  }
  EachGiven(self, other, instances, cam::kNoneFound, [&](const RValue& e) {
    if (Listed(self, other, list, e)) return false;
    Append(self, other, list, e);
    return true;
  });
  return result;
}
GAME_BINDER(uc_add_instance_following_list)

// Removes each existing instance given once (its first position); CODE 04 when a single id names
// no instance or an array removes nothing.
BDL_DIRECT_SCRIPT(bdl_Script_uc_delete_instance_following_list, 1) {
  BDL_SCRIPT("bdl_Script_uc_delete_instance_following_list", 14);
  const bdl::Ctx c{self, other};
  const bdl::Value instances = bdl::Arg(argc, argv, 0);
  if (!cam::Present(self, other)) return result;
  const bdl::Value list = List(self, other);
  if (list == -4.0) {
    cam::Report(self, other, cam::kNoneFound);
    return result;
  }
  EachGiven(self, other, instances, cam::kNoneFound, [&](const RValue& e) {
    const bdl::Value at = c.Call(F::ds_list_find_index, list, e);
    if (at == -1.0) return false;
    c.Call(F::ds_list_delete, list, at);
    return true;
  });
  return result;
}
GAME_BINDER(uc_delete_instance_following_list)

// The list's index without a position; the entry at a position inside the list; -1 after CODE 05
// for a position outside it.
BDL_DIRECT_SCRIPT(bdl_Script_uc_get_instance_following_list, 1) {
  BDL_SCRIPT("bdl_Script_uc_get_instance_following_list", 14);
  const bdl::Ctx c{self, other};
  if (!cam::Present(self, other)) return result;
  const bdl::Value list = List(self, other);
  if (argc == 0) return bdl::Return(result, list);
  const bdl::Value position = *argv[0];
  if (position >= c.Call(F::ds_list_size, list) || position < 0.0) {
    cam::ReportValue(self, other,
                     "CODE 05 - There is no instance in the cam_following list within the index: ", position);
    return bdl::Return(result, -1.0);
  }
  return bdl::Return(result, c.Call(F::ds_list_find_value, list, position));
}
GAME_BINDER(uc_get_instance_following_list)

RValue& bdl_Script_uc_enable_room_bounds_enabled(CInstance* self, CInstance* other, RValue& result, int argc,
                                                 RValue** argv) {
  BDL_SCRIPT("bdl_Script_uc_enable_room_bounds_enabled", 14);
  cam::SetSwitch(self, other, argc, argv, V::room_bounds_enabled, bdl_Script_uc_get_room_bounds_enabled);
  return result;
}
GAME_BINDER(uc_enable_room_bounds_enabled)

RValue& bdl_Script_uc_set_debug_mode(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_uc_set_debug_mode", 14);
  cam::SetSwitch(self, other, argc, argv, V::camera_debug_mode, bdl_Script_uc_get_debug_mode);
  return result;
}
GAME_BINDER(uc_set_debug_mode)

RValue& bdl_Script_uc_set_scale_relative_to_mouse_enabled(CInstance* self, CInstance* other, RValue& result, int argc,
                                                          RValue** argv) {
  BDL_SCRIPT("bdl_Script_uc_set_scale_relative_to_mouse_enabled", 14);
  cam::SetSwitch(self, other, argc, argv, V::scale_relative_to_mouse_enabled,
                 bdl_Script_uc_get_scale_relative_to_mouse_enabled);
  return result;
}
GAME_BINDER(uc_set_scale_relative_to_mouse_enabled)

// The window is centred by the Camera's alarm 0, one step later (after a resize has applied).
RValue& bdl_Script_uc_window_center(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_uc_window_center", 14);
  const bdl::Ctx c{self, other};
  if (!cam::Present(self, other)) return result;
  BDL_WITH(cam::CameraObject()) { c.Call(F::alarm_set, bdl::Value(0.0), bdl::Value(1.0)); }
  return result;
}
GAME_BINDER(uc_window_center)
