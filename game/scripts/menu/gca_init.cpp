// gca_init(): builds, once per run, the state of a four-controller adapter: its switches, the bit
// mask of each of its twelve buttons (a thirteenth entry of 0 sizes the table) and one map per
// controller holding its buttons, rumble, device status, calibration and six stick axes. Returns 1
// when the state already existed (nothing changes), 0 after building it.
#include "game/scripts/menu/menu_scripts.h"

using namespace game;

namespace {
constexpr int kControllers = 4, kAxes = 6;

// The button masks, in the order they are written: entry 12 first, then 0 to 8, then 9, 11, 10.
struct Bit {
  int32_t index;
  double mask;
};
constexpr Bit kBits[] = {{12, 0},  {0, 1},    {1, 2},    {2, 4},   {3, 8},   {4, 2048}, {5, 1024},
                         {6, 512}, {7, 256},  {8, 128},  {9, 32},  {11, 16}, {10, 64}};

// Six zeros, written from the last entry down.
bdl::Value ZeroAxes() {
  bdl::Value axes = bdl::NewArray(kAxes);
  for (int32_t i = kAxes - 1; i >= 0; --i) bdl::SetElement(axes, i, bdl::Value(0.0));
  return axes;
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_gca_init, 1) {
  BDL_SCRIPT("bdl_Script_gca_init", 1);
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kInitialized("__gca_initialized");
  if (bdl::Truth(c.Call(F::variable_global_exists, kInitialized))) return bdl::Return(result, 1.0);
  BDL_LINE(2);
  SetGlobal(V::__gca_initialized, 1.0);
  SetGlobal(V::__gca_detach_on_error, true);
  SetGlobal(V::__gca_one_indexed, 0.0);
  SetGlobal(V::__gca_force_enable_rumble, true);
  SetGlobal(V::__gca_calibration_time, 0.0);
  BDL_LINE(3);
  for (const Bit& bit : kBits) bdl::SetVarElement(Global(), Var(V::__gca_bits), bit.index, bdl::Value(bit.mask));
  BDL_LINE(4);
  static const bdl::ConstString kEmpty("");
  SetGlobal(V::__gca_last_frame, kEmpty);
  BDL_LINE(5);
  static const bdl::ConstString kButtonsPrev("buttons_prev"), kButtons("buttons"), kRumble("rumble_state"),
      kStatus("device_status"), kStatusPrev("device_status_prev"), kCalibration("calibration_state"),
      kCalibrationTime("calibration_time"), kAxis("axis"), kAxisCenter("axis_center");
  for (int32_t i = kControllers - 1; i >= 0; --i) {
    const bdl::Value map = c.Call(F::ds_map_create);
    bdl::SetVarElement(Global(), Var(V::__gca_controllers), i, map);
    c.Call(F::ds_map_set, map, kButtonsPrev, bdl::Value(0.0));
    c.Call(F::ds_map_set, map, kButtons, bdl::Value(0.0));
    c.Call(F::ds_map_set, map, kRumble, Bool(false));
    c.Call(F::ds_map_set, map, kStatus, bdl::Value(0.0));
    c.Call(F::ds_map_set, map, kStatusPrev, bdl::Value(0.0));
    c.Call(F::ds_map_set, map, kCalibration, bdl::Value(93.0));
    c.Call(F::ds_map_set, map, kCalibrationTime, bdl::Value(0.0));
    c.Call(F::ds_map_set, map, kAxis, ZeroAxes());
    c.Call(F::ds_map_set, map, kAxisCenter, ZeroAxes());
  }
  return bdl::Return(result, 0.0);
}

GAME_BINDER(gca_init)
