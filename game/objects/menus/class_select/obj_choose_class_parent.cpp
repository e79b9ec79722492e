// The class-select controller: once per step it runs every active player's
// class choice, folds the four class numbers back into 1-10 and, while every
// active player is confirmed, counts 300 steps down to the shop; the
// class-select room shows the seconds left, the shop's own class-select room
// leaves at once.
#include "game/scripts/class_select/class_select.h"

using namespace game;

void bdl_Object_obj_choose_class_parent_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_class_parent_Create_0");
  BDL_LINE(1);
  SetMy(self, V::forp, 1.0);
  SetMy(self, V::countdownmax, 300.0);
  SetMy(self, V::count, My(self, V::countdownmax));
  SetOwn(self, V::depth, -5000.0);
}

void bdl_Object_obj_choose_class_parent_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_class_parent_Step_2");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  static const TScriptRoutine kSelect[4] = {bdl_Script_scr_p1select, bdl_Script_scr_p2select, bdl_Script_scr_p3select,
                                            bdl_Script_scr_p4select};
  c.Run(kSelect[0]);
  for (int n = 2; n <= 4; ++n)
    if (GetGlobal(V::players) >= double(n)) c.Run(kSelect[n - 1]);
  BDL_LINE(2);
  // A reset to the other end, not a modulo: 13 becomes 1 and -3 becomes 10.
  for (int n = 1; n <= 4; ++n) {
    const V cls = classsel::PlayerAt(n).chr;
    if (GetGlobal(cls) > 10.0) SetGlobal(cls, 1.0);
    if (GetGlobal(cls) < 1.0) SetGlobal(cls, 10.0);
  }
  BDL_LINE(3);
  bool ready = true;
  for (int n = 1; n <= 4; ++n) {
    if (n > 1 && !(GetGlobal(V::players) > double(n - 1))) break;
    ready = ready && bdl::Truth(GetGlobal(classsel::PlayerAt(n).confirmed));
  }
  SetMy(self, V::ready, ready);
  BDL_LINE(4);
  if (ready) {
    bdl::Value count = My(self, V::count);
    bdl::AddTo(count, -1.0);
    SetMy(self, V::count, count);
    if (count <= 0.0) c.Call(F::room_goto, RoomRef(classsel::kShopRoom));
  } else {
    SetMy(self, V::count, My(self, V::countdownmax));
  }
}

void bdl_Object_obj_choose_class_parent_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_class_parent_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value room = Own(self, V::room);
  const bool ready = bdl::Truth(My(self, V::ready));
  if (room == double(classsel::kClassSelectRoom) && ready) {
    BDL_LINE(2);
    const bdl::Value count = My(self, V::count);
    const bdl::Value seconds = c.Call(F::string, c.Call(F::round, count / 60.0));
    c.Run(bdl_Script_scr_outline_text_size, Own(self, V::room_width) / 2.0 - 60.0,
          Own(self, V::room_height) / 2.0 - 60.0, seconds, bdl::Value(0.0), bdl::Value(5.0));
    BDL_LINE(3);
    if (count % bdl::Value(60.0) == 0.0 && count != 0.0 && count != 300.0)
      c.Run(bdl_Script_scr_hurtsound, Sound(classsel::kTickSound));
  }
  BDL_LINE(4);
  if (room == double(classsel::kShopClassSelectRoom) && ready) c.Call(F::room_goto, RoomRef(classsel::kShopRoom));
}
