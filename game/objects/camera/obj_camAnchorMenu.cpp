// obj_camAnchorMenu: holds the camera on itself in the menu and shop rooms. Create joins the
// follow list with the following easing 0.045, turns the automatic zoom off, sets a 1280 x 720 view
// at zoom 0.75 and sends the target to the anchor. Every step after, it asks for its room's zoom
// and, in the rooms of its table, puts the camera itself back on the anchor; elsewhere it asks
// for 0.75 and leaves the camera to its mode.
#include "game/objects/camera/camera_rooms.h"
#include "game/scripts/camera_interface.h"

using namespace game;

namespace {
struct MenuAnchorRoom {
  int32_t room;
  double zoom;
};
constexpr MenuAnchorRoom kMenuAnchorRooms[] = {
    {cam_room::kShop, 0.7},         {cam_room::kBossShop, 0.6},       {cam_room::kDiff, 0.6},
    {cam_room::kGunShop, 0.6},      {cam_room::kTurretShop, 0.65},    {cam_room::kProfileMaker, 0.7},
    {cam_room::kClassShop, 0.6},    {cam_room::kTitleClassShop, 0.6}, {cam_room::kTitlePlayers, 0.65},
};
constexpr double kMenuAnchorZoomElsewhere = 0.75;
}  // namespace

void bdl_Object_obj_camAnchorMenu_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_camAnchorMenu_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_uc_add_instance_following_list, Own(self, V::id));
  BDL_LINE(2);
  c.Run(bdl_Script_uc_init_object_following, bdl::Value(0.045));
  BDL_LINE(3);
  c.Run(bdl_Script_uc_set_auto_scale_enabled, Bool(false), bdl::Value(1.0));
  BDL_LINE(4);
  c.Run(bdl_Script_uc_set_view_size, bdl::Value(1280.0), bdl::Value(720.0));
  BDL_LINE(5);
  c.Run(bdl_Script_uc_set_view_scale, bdl::Value(kMenuAnchorZoomElsewhere));
  BDL_LINE(6);
  c.Run(bdl_Script_uc_set_target_position, Own(self, V::x), Own(self, V::y));
}

void bdl_Object_obj_camAnchorMenu_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_camAnchorMenu_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value room = Own(self, V::room);
  for (const MenuAnchorRoom& r : kMenuAnchorRooms) {
    if (room != double(r.room)) continue;
    c.Run(bdl_Script_uc_set_view_scale, bdl::Value(r.zoom));
    c.Run(bdl_Script_uc_set_position, Own(self, V::x), Own(self, V::y));
    return;
  }
  BDL_LINE(2);
  c.Run(bdl_Script_uc_set_view_scale, bdl::Value(kMenuAnchorZoomElsewhere));
}
