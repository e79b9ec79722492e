// The eight difficulty buttons, from the easiest (1) to the hardest (8). Each shows whether its
// difficulty is the current one, makes it current when pressed and shows two texts while hovered;
// the hardest exists only once the game has been beaten on the seventh.
#include "game/objects/menus/menu_buttons.h"

using namespace game;

namespace {

// How a member shows itself: by size only, by frame (0 when current, 1 otherwise), or animated
// while current and held at frame 0 otherwise.
enum class DifficultyLook { kScale, kFrame, kAnimated };

void DifficultyStep(CInstance* self, CInstance* other, double value, DifficultyLook kind) {
  const bool current = GetGlobal(V::difficulty) == value;
  menu::Look(self, other, current);
  if (kind == DifficultyLook::kFrame) {
    SetOwn(self, V::image_speed, 0.0);
    SetOwn(self, V::image_index, current ? 0.0 : 1.0);
  } else if (kind == DifficultyLook::kAnimated) {
    if (current) {
      SetOwn(self, V::image_speed, 1.0);
    } else {
      SetOwn(self, V::image_index, 0.0);
      SetOwn(self, V::image_speed, 0.0);
    }
  }
  if (menu::Pressed(self, other)) SetGlobal(V::difficulty, value);
}

void DifficultyDraw(CInstance* self, CInstance* other, const RValue& description, const RValue& price) {
  menu::ShadowAndSelf(self, other);
  if (menu::Hovered(self, other)) {
    menu::HoverText(self, other, description, true);
    menu::HoverText(self, other, price, false);
  }
}

}  // namespace

void bdl_Object_obj_fordummies_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_fordummies_Step_0");
  DifficultyStep(self, other, 1, DifficultyLook::kScale);
}
void bdl_Object_obj_fordummies_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_fordummies_Draw_0");
  static const bdl::ConstString kDescription("Had a few drinks?# No more worries!");
  static const bdl::ConstString kPrice("Enemies are far easier! #Prices are a bargain!");
  DifficultyDraw(self, other, kDescription, kPrice);
}

void bdl_Object_obj_easy_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_easy_Step_0");
  DifficultyStep(self, other, 2, DifficultyLook::kScale);
}
void bdl_Object_obj_easy_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_easy_Draw_0");
  static const bdl::ConstString kDescription("Nothing to brag about!# But there's no shame!");
  static const bdl::ConstString kPrice("Enemies don't give too much trouble!#Neither do prices!");
  DifficultyDraw(self, other, kDescription, kPrice);
}

void bdl_Object_obj_medium_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_medium_Step_0");
  DifficultyStep(self, other, 3, DifficultyLook::kScale);
}
void bdl_Object_obj_medium_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_medium_Draw_0");
  static const bdl::ConstString kDescription("An average Stonewake experience!# A little something for everyone!");
  static const bdl::ConstString kPrice("Enemies and prices are unchanged!");
  DifficultyDraw(self, other, kDescription, kPrice);
}

void bdl_Object_obj_hard_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_hard_Step_0");
  DifficultyStep(self, other, 4, DifficultyLook::kScale);
}
void bdl_Object_obj_hard_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_hard_Draw_0");
  static const bdl::ConstString kDescription("Starting to feel brave?# See if you can!");
  static const bdl::ConstString kPrice("Enemies are tougher! #Prices are too!");
  DifficultyDraw(self, other, kDescription, kPrice);
}

void bdl_Object_obj_impossible_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_impossible_Step_0");
  DifficultyStep(self, other, 5, DifficultyLook::kFrame);
}
void bdl_Object_obj_impossible_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_impossible_Draw_0");
  static const bdl::ConstString kDescription("Now we're getting there!# Surely a challenge!");
  static const bdl::ConstString kPrice("Enemies become ravenous!#Prices are likewise!");
  DifficultyDraw(self, other, kDescription, kPrice);
}

void bdl_Object_obj_donteven_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_donteven_Step_0");
  DifficultyStep(self, other, 6, DifficultyLook::kAnimated);
}
void bdl_Object_obj_donteven_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_donteven_Draw_0");
  static const bdl::ConstString kDescription("You really shouldn't!# For real!");
  static const bdl::ConstString kPrice("Enemies have no remorse!#Prices are steep!");
  DifficultyDraw(self, other, kDescription, kPrice);
}

void bdl_Object_obj_noeway_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_noeway_Step_0");
  DifficultyStep(self, other, 7, DifficultyLook::kAnimated);
}
void bdl_Object_obj_noeway_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_noeway_Draw_0");
  static const bdl::ConstString kDescription("Ha, not a chance!# Not a soul has done it!");
  static const bdl::ConstString kPrice("All enemies pack a punch!#Prices are gouged!");
  DifficultyDraw(self, other, kDescription, kPrice);
}

// Until it has been earned the hardest button ends in its first step, but that step's look and
// press still count: a press in it makes the hardest difficulty the current one. (The button is
// removed after them, since a removed instance meets nothing.)
void bdl_Object_obj_vazMore_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_vazMore_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bool earned = bdl::Truth(GetGlobal(V::beatnoeway));
  BDL_LINE(2);
  DifficultyStep(self, other, 8, DifficultyLook::kAnimated);
  if (!earned) c.Call(F::instance_destroy);
}
void bdl_Object_obj_vazMore_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_vazMore_Draw_0");
  static const bdl::ConstString kDescription("That's It. Vaz More.#All enemies are merciless!");
  static const bdl::ConstString kPrice("Prices are complete robbery!#Pay your taxes, or else!");
  DifficultyDraw(self, other, kDescription, kPrice);
}
