// The two locks of the base shop and the edit-base button. The boss lock stands where a boss
// contract wants a higher base level and gives way to a level lock it touches; the base lock stands
// where the base purchase waits for a boss. Both only draw: their shadow, their sprite and, while
// pointed at, "Locked" and what is required. The edit-base button switches base editing on and
// goes to the arena of the current base.
#include "game/objects/shop/base_shop.h"

using namespace game;

namespace {

void LockStart(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kUnknown("?");
  SetMy(self, V::reqlvl, c.Call(F::string, kUnknown));
  c.Run(bdl_Script_scr_shopSizeIni);
}

// `what` carries a line break before the number: "Base Level  #4 Required!".
void LockDraw(CInstance* self, CInstance* other, const RValue& what) {
  static const bdl::ConstString kLocked("Locked"), kRequired(" Required!");
  menu::ShadowAndSelf(self, other);
  if (!menu::Hovered(self, other)) return;
  menu::HoverText(self, other, kLocked, true);
  menu::HoverText(self, other, bdl::Value(what) + shop::Text(self, other, My(self, V::reqlvl)) + kRequired, false);
}

// The arenas of bases 1 to 6.
constexpr int32_t kEditArenas[] = {room::kSurvival,  room::kSurvival2, room::kSurvival3,
                               room::kSurvival4, room::kSurvival5, room::kSurvival6};

}  // namespace

void bdl_Object_obj_bosslocked_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosslocked_Create_0");
  LockStart(self, other);
}
void bdl_Object_obj_bosslocked_Collision_obj_locked(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosslocked_Collision_obj_locked");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::instance_destroy);
}
void bdl_Object_obj_bosslocked_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosslocked_Draw_0");
  static const bdl::ConstString kBaseLevel("Base Level  #");
  LockDraw(self, other, kBaseLevel);
}

void bdl_Object_obj_baselocked_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_baselocked_Create_0");
  LockStart(self, other);
}
void bdl_Object_obj_baselocked_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_baselocked_Draw_0");
  static const bdl::ConstString kDefeatBoss("Defeat boss  #");
  LockDraw(self, other, kDefeatBoss);
}

void bdl_Object_obj_editbase_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_editbase_Mouse_4");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetGlobal(V::edit, true);
  for (int b = 1; b <= 6; ++b) {
    BDL_LINE(1 + b);
    if (GetGlobal(V::base) == double(b)) c.Call(F::room_goto, RoomRef(kEditArenas[b - 1]));
  }
}

void bdl_Object_obj_editbase_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_editbase_Draw_64");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kText("Edit Current Base Load Out");
  BDL_LINE(1);
  if (!(c.Call(F::distance_to_point, Own(self, V::mouse_x), Own(self, V::mouse_y)) < 5.0)) return;
  c.Call(F::draw_text, Own(self, V::x) - 25.0, Own(self, V::y) - 65.0, c.Call(F::string_hash_to_newline, kText));
}

void bdl_Object_obj_editbase_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_editbase_Draw_0");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
}
