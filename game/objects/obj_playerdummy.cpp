// The edit-mode start markers of the four slots (obj_playerdummy for slot one, obj_playerdummy2
// to obj_playerdummy4), identical but for the number they show. While the base is arranged every
// player object leaves its slot's marker where it stands; outside edit mode a marker opens the
// selection to every edit-mode item and goes at once. A marker sits on the 32-pixel grid (one
// made off it snaps on its first step) and is picked up and dropped with the left button as the
// defenses are: picked up while nothing else is carried, carried under the mouse from grid point
// to grid point, dropped only clear of the defenses and the walls. It draws its sprite with its
// slot's number above it.
#include "game/common/access.h"
#include "game/scripts/defense/defense.h"

using namespace game;
using namespace game::defense;

namespace {

constexpr double kMarkerGrid = 32;

void MarkerCreate(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::selected, false);
  SetGlobal(V::canselect, true);
  if (GetGlobal(V::edit) == Bool(false)) c.Call(F::instance_destroy);
}

void MarkerStep(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  DragFollow(self);
  const bdl::Value grid(kMarkerGrid);
  if (!bdl::Truth(c.Call(F::place_snapped, grid, grid))) c.Call(F::move_snap, grid, grid);
}

// The slot's number 8 pixels left of and 32 above the marker's origin, in the current colour and
// font, over the marker's sprite.
void MarkerDraw(CInstance* self, CInstance* other, const char* number) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  c.Call(F::draw_text, Own(self, V::x) - 8.0, Own(self, V::y) - 32.0,
         c.Call(F::string_hash_to_newline, TableText(number)));
}

void MarkerDrop(CInstance* self, CInstance* other) {
  DragDrop(self, other, {def_asset::kDefenseParent, def_asset::kWallWood});
}

}  // namespace

void bdl_Object_obj_playerdummy_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy_Create_0");
  MarkerCreate(self, other);
}

void bdl_Object_obj_playerdummy_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy_Step_0");
  MarkerStep(self, other);
}

void bdl_Object_obj_playerdummy_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy_Draw_0");
  MarkerDraw(self, other, "1");
}

void bdl_Object_obj_playerdummy_Mouse_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy_Mouse_0");
  DragSelect(self);
}

void bdl_Object_obj_playerdummy_Mouse_56(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy_Mouse_56");
  MarkerDrop(self, other);
}

void bdl_Object_obj_playerdummy2_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy2_Create_0");
  MarkerCreate(self, other);
}

void bdl_Object_obj_playerdummy2_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy2_Step_0");
  MarkerStep(self, other);
}

void bdl_Object_obj_playerdummy2_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy2_Draw_0");
  MarkerDraw(self, other, "2");
}

void bdl_Object_obj_playerdummy2_Mouse_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy2_Mouse_0");
  DragSelect(self);
}

void bdl_Object_obj_playerdummy2_Mouse_56(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy2_Mouse_56");
  MarkerDrop(self, other);
}

void bdl_Object_obj_playerdummy3_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy3_Create_0");
  MarkerCreate(self, other);
}

void bdl_Object_obj_playerdummy3_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy3_Step_0");
  MarkerStep(self, other);
}

void bdl_Object_obj_playerdummy3_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy3_Draw_0");
  MarkerDraw(self, other, "3");
}

void bdl_Object_obj_playerdummy3_Mouse_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy3_Mouse_0");
  DragSelect(self);
}

void bdl_Object_obj_playerdummy3_Mouse_56(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy3_Mouse_56");
  MarkerDrop(self, other);
}

void bdl_Object_obj_playerdummy4_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy4_Create_0");
  MarkerCreate(self, other);
}

void bdl_Object_obj_playerdummy4_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy4_Step_0");
  MarkerStep(self, other);
}

void bdl_Object_obj_playerdummy4_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy4_Draw_0");
  MarkerDraw(self, other, "4");
}

void bdl_Object_obj_playerdummy4_Mouse_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy4_Mouse_0");
  DragSelect(self);
}

void bdl_Object_obj_playerdummy4_Mouse_56(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdummy4_Mouse_56");
  MarkerDrop(self, other);
}
