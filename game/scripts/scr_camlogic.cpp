// scr_camlogic(): the older camera target, worked out on the caller without moving a camera: the
// mean position of what counts into targetx, targety, with zoom_level 0. In siege mode each
// player of the run counts (for a player who is down, the body nearest the caller when it is that
// player's, and with one player also the nearest reborn player of slot 1); in free-roam mode the
// free-roam player and the death timer; always the walker nearest the caller. With nothing
// counted the room's centre; a sum of exactly 0 becomes 1 before the division.
#include "game/scripts/camera_interface.h"

using namespace game;

namespace {
constexpr int32_t kLogicSlotPlayers[4] = {101, 105, 106, 107};  // obj_player .. obj_player4
constexpr int32_t kLogicBody = 117, kLogicReborn = 378, kLogicFreeRoamer = 264, kLogicDeathTimer = 224,
                  kLogicWalker = 281;
}  // namespace

RValue& bdl_Script_scr_camlogic(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_camlogic", 1);
  const bdl::Ctx c{self, other};
  double count = 0;
  SetMy(self, V::targetx, 0.0);
  SetMy(self, V::targety, 0.0);
  SetMy(self, V::zoom_level, 0.0);
  auto exists = [&](int32_t object) { return bdl::Truth(c.Call(F::instance_exists, Object(object))); };
  auto add = [&](const RValue& target) {
    SetMy(self, V::targetx, My(self, V::targetx) + Get(self, other, target, V::x));
    SetMy(self, V::targety, My(self, V::targety) + Get(self, other, target, V::y));
    count += 1;
  };
  // s = the instance of `object` nearest the caller; it counts when it stands for slot k.
  auto addNearestOf = [&](int32_t object, double slot) {
    SetMy(self, V::s, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(object)));
    const bdl::Value s = My(self, V::s);
    if (GetOn(self, other, s, V::forplayer) == slot) add(s);
  };
  BDL_LINE(2);
  const bdl::Value players = GetGlobal(V::players);
  int32_t n = 0;
  for (int32_t k = 1; k <= 4; ++k)
    if (players == double(k)) n = k;
  if (bdl::Truth(GetGlobal(V::ZiegeMode))) {
    for (int32_t k = 1; k <= n; ++k) {
      if (exists(kLogicSlotPlayers[k - 1])) {
        add(Object(kLogicSlotPlayers[k - 1]));
        continue;
      }
      if (exists(kLogicBody)) addNearestOf(kLogicBody, k);
      if (n == 1 && exists(kLogicReborn)) addNearestOf(kLogicReborn, 1);
    }
  }
  BDL_LINE(3);
  if (bdl::Truth(GetGlobal(V::freeRoamMode))) {
    if (exists(kLogicFreeRoamer)) add(Object(kLogicFreeRoamer));
    if (exists(kLogicDeathTimer)) add(Object(kLogicDeathTimer));
  }
  BDL_LINE(4);
  if (exists(kLogicWalker)) {
    SetMy(self, V::s, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(kLogicWalker)));
    add(My(self, V::s));
  }
  BDL_LINE(5);
  if (count == 0) {
    count = 1;
    SetMy(self, V::targetx, Own(self, V::room_width) / 2.0);
    SetMy(self, V::targety, Own(self, V::room_height) / 2.0);
  }
  BDL_LINE(6);
  if (My(self, V::targetx) == 0.0) SetMy(self, V::targetx, 1.0);
  if (My(self, V::targety) == 0.0) SetMy(self, V::targety, 1.0);
  BDL_LINE(7);
  SetMy(self, V::targetx, My(self, V::targetx) / count);
  SetMy(self, V::targety, My(self, V::targety) / count);
  return result;
}
GAME_BINDER(scr_camlogic)
