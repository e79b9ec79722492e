// obj_enemyCatPlayer: the walker player one steps left and right through the profile, achievements
// and statistics rooms, with the camera following it at the room's zoom. Create sets its track
// (a left step only while x is above `lowbounds`, a right one only while below `highbounds`) and
// its step `spd`, then puts the camera on it; in any other room it sets nothing. Step moves it by
// player one's presses (scr_enemyCatMove) unless the profile-name grid is open.
#include "game/objects/camera/camera_rooms.h"
#include "game/scripts/camera_interface.h"

using namespace game;

namespace {
constexpr int32_t kWalkerNameGrid = 461;  // obj_name_creator
struct WalkerRoom {
  int32_t room;
  double low, highFromRight, step, zoom;  // highbounds = room_width - highFromRight
};
constexpr WalkerRoom kWalkerRooms[] = {
    {cam_room::kEnemyStats, 32, 320, 320, 0.65},
    {cam_room::kAchievements, 32, 320, 320, 0.65},
    {cam_room::kProfileMaker, 320, 320, 912, 1.5},
};
}  // namespace

void bdl_Object_obj_enemyCatPlayer_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyCatPlayer_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value room = Own(self, V::room);
  for (const WalkerRoom& r : kWalkerRooms) {
    if (room != double(r.room)) continue;
    BDL_LINE(2);
    SetMy(self, V::lowbounds, r.low);
    SetMy(self, V::highbounds, Own(self, V::room_width) - r.highFromRight);
    SetMy(self, V::spd, r.step);
    BDL_LINE(3);
    c.Run(bdl_Script_uc_set_mode, bdl::Value(1.0));
    c.Run(bdl_Script_uc_set_auto_scale_enabled, Bool(false));
    c.Run(bdl_Script_uc_set_view_scale, bdl::Value(r.zoom));
    c.Run(bdl_Script_uc_add_instance_following_list, Own(self, V::id));
    return;
  }
}

void bdl_Object_obj_enemyCatPlayer_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyCatPlayer_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (!bdl::Truth(c.Call(F::instance_exists, Object(kWalkerNameGrid)))) c.Run(bdl_Script_scr_enemyCatMove);
}
