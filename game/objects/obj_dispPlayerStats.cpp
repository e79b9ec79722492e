// Where the stat panels go, by drawguimethod: 1 beside every player in the room
// (a downed player 1 or 2 at the first body), 2 and 3 player 1's panel at a
// fixed place of the GUI layer.
#include "game/common/access.h"
#include "game/scripts/scripts.h"
#include "game/scripts/stat_panel.h"

using namespace game;

namespace {

void PanelAt(CInstance* self, CInstance* other, const RValue& at, double player) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_draw_playerstats, Get(self, other, at, V::x), Get(self, other, at, V::y), bdl::Value(player));
}

bool PanelObjectExists(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::instance_exists, Object(object)));
}

// The player's panel at its object's first instance, or at the first body when
// that one is its.
void PanelOrBody(CInstance* self, CInstance* other, int32_t object, double player) {
  if (PanelObjectExists(self, other, object)) {
    PanelAt(self, other, Object(object), player);
  } else if (PanelObjectExists(self, other, obj::kPlayerDead) &&
             GetOn(self, other, Object(obj::kPlayerDead), V::forplayer) == player) {
    PanelAt(self, other, Object(obj::kPlayerDead), player);
  }
}

}  // namespace

void bdl_Object_obj_dispPlayerStats_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_dispPlayerStats_Draw_0");
  BDL_LINE(1);
  if (GetGlobal(V::drawguimethod) != 1.0) return;
  PanelOrBody(self, other, obj::kPlayer, 1);
  BDL_LINE(2);
  const bdl::Value players = GetGlobal(V::players);
  if (players > 1.0) PanelOrBody(self, other, 105, 2);
  BDL_LINE(3);
  if (players > 2.0 && PanelObjectExists(self, other, 106)) PanelAt(self, other, Object(106), 3);
  BDL_LINE(4);
  if (players > 3.0 && PanelObjectExists(self, other, 107)) PanelAt(self, other, Object(107), 4);
}

void bdl_Object_obj_dispPlayerStats_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_dispPlayerStats_Draw_64");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  bdl::Value x, y;
  if (PanelGuiAnchor(GetGlobal(V::drawguimethod), 1, GetGlobal(V::RES_W), GetGlobal(V::RES_H), &x, &y))
    c.Run(bdl_Script_scr_draw_playerstats, x, y, bdl::Value(1.0));
}
