// The game's older view-camera scripts, which size and place the engine's view cameras directly
// (a room's Camera sets view 0 again in its End Step). Nothing in play calls them.
//   scr_p1cam()            view 0: 640 x 480 times 1 + base / 10, placed from the caller and the
//                          room's size (half the room, not of the view, and a margin of 32 x zoom)
//   scr_p1camsingle()      view `activecam`: 640 x 480 centred on the caller
//   scr_camdist()          t1..t4: each slot within `players` gets its player object when one is
//                          present, else room_width / room_height
//   scr_distancecalc()     scr_camdist, then newx, newy: the mean position of the players present
//                          (the room's centre with none)
//   scr_zoomcam()          view 0's size a fifth of the way to zoom_level x the default size; the
//                          corner stays where it is
//   scr_camzoombyplayers() reads the edges of the caller's `cam` and changes nothing
#include "game/scripts/camera_interface.h"

using namespace game;

namespace {

constexpr int32_t kLegacySlotPlayers[4] = {101, 105, 106, 107};  // obj_player .. obj_player4
constexpr V kLegacySlotTargets[4] = {V::t1, V::t2, V::t3, V::t4};

// The camera of view `index` (whole number); -1, which names no camera, for an index past the
// eight views.
bdl::Value LegacyViewCamera(CInstance* self, CInstance* other, int32_t index) {
  const bdl::Ctx c{self, other};
  if (index < 0 || index > 7) return bdl::Value(-1.0);
  return c.Call(F::view_get_camera, bdl::Value(double(index)));
}

// 640 x 480 times `zoom` on view `index`, its half sizes read back into the caller, the view's
// follow speed 0.1.
void LegacySizeView(CInstance* self, CInstance* other, int32_t index, double zoom) {
  const bdl::Ctx c{self, other};
  c.Call(F::camera_set_view_size, LegacyViewCamera(self, other, index), bdl::Value(640 * zoom),
         bdl::Value(480 * zoom));
  SetMy(self, V::halfViewWidth, c.Call(F::camera_get_view_width, LegacyViewCamera(self, other, index)) / 2.0);
  SetMy(self, V::halfViewHeight, c.Call(F::camera_get_view_height, LegacyViewCamera(self, other, index)) / 2.0);
  c.Call(F::camera_set_view_speed, LegacyViewCamera(self, other, index), bdl::Value(0.1), bdl::Value(0.1));
}

bool LegacyPresent(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::instance_exists, Object(object)));
}

}  // namespace

RValue& bdl_Script_scr_p1cam(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_p1cam", 1);
  const bdl::Ctx c{self, other};
  const double zoom = 1 + GetGlobal(V::base).AsReal() * 0.1;
  BDL_LINE(2);
  LegacySizeView(self, other, 0, zoom);
  BDL_LINE(5);
  const bdl::Value x = Own(self, V::x) - Own(self, V::room_width) / 2.0 - 32 * zoom;
  const bdl::Value y = Own(self, V::y) - Own(self, V::room_height) / 2.0 - 32 * zoom;
  c.Call(F::camera_set_view_pos, LegacyViewCamera(self, other, 0), x, y);
  return result;
}
GAME_BINDER(scr_p1cam)

RValue& bdl_Script_scr_p1camsingle(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_p1camsingle", 1);
  const bdl::Ctx c{self, other};
  const int32_t view = My(self, V::activecam).AsInt32();
  LegacySizeView(self, other, view, 1);
  BDL_LINE(4);
  c.Call(F::camera_set_view_pos, LegacyViewCamera(self, other, view), Own(self, V::x) - My(self, V::halfViewWidth),
         Own(self, V::y) - My(self, V::halfViewHeight));
  return result;
}
GAME_BINDER(scr_p1camsingle)

RValue& bdl_Script_scr_camdist(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_camdist", 1);
  for (int32_t k = 0; k < 4; ++k) {
    if (!(GetGlobal(V::players) >= double(k + 1))) continue;
    if (LegacyPresent(self, other, kLegacySlotPlayers[k]))
      SetMy(self, kLegacySlotTargets[k], Object(kLegacySlotPlayers[k]));
    else
      SetMy(self, kLegacySlotTargets[k], Own(self, V::room_width) / Own(self, V::room_height));
  }
  return result;
}
GAME_BINDER(scr_camdist)

RValue& bdl_Script_scr_distancecalc(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_distancecalc", 1);
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_camdist);
  BDL_LINE(2);
  double sx = 0, sy = 0, count = 0;
  for (int32_t k = 0; k < 4; ++k) {
    if (!(GetGlobal(V::players) >= double(k + 1)) || !LegacyPresent(self, other, kLegacySlotPlayers[k])) continue;
    const bdl::Value player = Object(kLegacySlotPlayers[k]);
    sx += Get(self, other, player, V::x).AsReal();
    sy += Get(self, other, player, V::y).AsReal();
    count += 1;
  }
  if (count > 0) {
    SetMy(self, V::newx, sx / count);
    SetMy(self, V::newy, sy / count);
  } else {
    SetMy(self, V::newx, Own(self, V::room_width) / 2.0);
    SetMy(self, V::newy, Own(self, V::room_height) / 2.0);
  }
  return result;
}
GAME_BINDER(scr_distancecalc)

RValue& bdl_Script_scr_zoomcam(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_zoomcam", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value rate(0.2);
  const bdl::Value width = c.Call(F::camera_get_view_width, LegacyViewCamera(self, other, 0));
  const bdl::Value height = c.Call(F::camera_get_view_height, LegacyViewCamera(self, other, 0));
  BDL_LINE(2);
  const bdl::Value zoom = My(self, V::zoom_level);
  const bdl::Value newWidth = c.Call(F::lerp, width, zoom * My(self, V::default_zoom_width), rate);
  const bdl::Value newHeight = c.Call(F::lerp, height, zoom * My(self, V::default_zoom_height), rate);
  BDL_LINE(3);
  c.Call(F::camera_set_view_size, LegacyViewCamera(self, other, 0), newWidth, newHeight);
  return result;
}
GAME_BINDER(scr_zoomcam)

RValue& bdl_Script_scr_camzoombyplayers(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_camzoombyplayers", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value camera = My(self, V::cam);
  const F edges[4] = {F::camera_get_view_x, F::camera_get_view_y, F::camera_get_view_width,
                      F::camera_get_view_height};
  for (F edge : edges) c.Call(edge, camera);
  return result;
}
GAME_BINDER(scr_camzoombyplayers)
