// The class-select controller: once per step it runs every active player's
// class choice, folds the four class numbers back into 1-10 and, while every
// active player is confirmed, counts 300 steps down to the shop; the
// class-select room shows the seconds left, the shop's own class-select room
// leaves at once. While a player from 2 on has not confirmed, the screen says
// whom it waits for, which of them has no gamepad plugged in, and that
// Backspace goes back: to the shop from the shop's room, to the player count
// from the new game's.
#include <string>
#include <vector>

#include "game/scripts/class_select/class_select.h"

using namespace game;

namespace {
constexpr double kBackspaceKey = 8;
constexpr int32_t kPlayersRoom = 37;
// The waiting lines stand left-aligned with the class cards, in the band between the cards and
// the player cards, where the countdown stands once every player is ready.
constexpr double kWaitingX = 208, kWaitingY = 328;

// Where Backspace goes from the room: the shop's class room returns to the shop; the new game's,
// which the set-up's Next leads to, goes back to the player count.
int32_t BackRoom(const bdl::Value& room) {
  return room == double(classsel::kShopClassSelectRoom) ? classsel::kShopRoom : kPlayersRoom;
}

// "2", "2 and 3", "2, 3 and 4".
std::string PlayerList(const std::vector<int>& players) {
  std::string list;
  for (size_t i = 0; i < players.size(); ++i) {
    if (i > 0) list += i + 1 == players.size() ? " and " : ", ";
    list += char('0' + players[i]);
  }
  return list;
}

// The players from 2 on who have not confirmed: the lines that say so and how to go on or back.
void DrawWaiting(CInstance* self, CInstance* other, const bdl::Value& room) {
  const bdl::Ctx c{self, other};
  std::vector<int> waiting, padless;
  for (int n = 2; n <= 4 && GetGlobal(V::players) >= double(n); ++n) {
    const classsel::Player& p = classsel::PlayerAt(n);
    if (bdl::Truth(GetGlobal(p.confirmed))) continue;
    waiting.push_back(n);
    if (!bdl::Truth(c.Call(F::gamepad_is_connected, GetGlobal(p.controller)))) padless.push_back(n);
  }
  if (waiting.empty()) return;
  const char* many = waiting.size() > 1 ? "players " : "player ";
  std::string text = std::string("Waiting for ") + many + PlayerList(waiting) + ": A on the gamepad confirms the class";
  if (!padless.empty())
    text += std::string("#No gamepad for ") + (padless.size() > 1 ? "players " : "player ") + PlayerList(padless) +
            ": plug one in for each";
  text += room == double(classsel::kShopClassSelectRoom) ? "#Backspace: back to the shop"
                                                          : "#Backspace: back to the number of players";
  const bdl::Value line = TableText(text.c_str());
  c.Run(bdl_Script_scr_outline_text, bdl::Value(kWaitingX), bdl::Value(kWaitingY), line);
}
}  // namespace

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
  BDL_LINE(5);
  if (bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(kBackspaceKey))))
    c.Call(F::room_goto, RoomRef(BackRoom(Own(self, V::room))));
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
  BDL_LINE(5);
  if (!ready) DrawWaiting(self, other, room);
}
