// __view_get(property, view): a legacy per-view property read, answered from the view's camera
// (its area, angle and follow settings) or from the view itself (visibility, port, camera and
// surface). The property is matched against the codes 0 to 16 in order; any other reads -1 and
// calls nothing.
#include "game/scripts/utilities/utilities.h"

using namespace game;

namespace {

struct ViewProperty {
  F read;
  bool ofCamera;  // read from view_get_camera(view), else from the view
};
// Indexed by the property's code.
constexpr ViewProperty kViewProperties[] = {
    {F::camera_get_view_x, true},        {F::camera_get_view_y, true},       {F::camera_get_view_width, true},
    {F::camera_get_view_height, true},   {F::camera_get_view_angle, true},   {F::camera_get_view_border_x, true},
    {F::camera_get_view_border_y, true}, {F::camera_get_view_speed_x, true}, {F::camera_get_view_speed_y, true},
    {F::camera_get_view_target, true},   {F::view_get_visible, false},       {F::view_get_xport, false},
    {F::view_get_yport, false},          {F::view_get_wport, false},         {F::view_get_hport, false},
    {F::view_get_camera, false},         {F::view_get_surface_id, false},
};

}  // namespace

RValue& bdl_Script___view_get(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script___view_get", 1);
  const bdl::Ctx c{self, other};
  const RValue& property = bdl::Arg(argc, argv, 0);
  const RValue& view = bdl::Arg(argc, argv, 1);
  BDL_LINE(2);
  for (int code = 0; code < int(std::size(kViewProperties)); ++code) {
    if (!bdl::Equal(property, double(code))) continue;
    const ViewProperty& p = kViewProperties[code];
    BDL_LINE(3);
    if (p.ofCamera) return bdl::Return(result, c.Call(p.read, c.Call(F::view_get_camera, view)));
    return bdl::Return(result, c.Call(p.read, view));
  }
  return bdl::Return(result, -1.0);
}

GAME_BINDER(__view_get)
