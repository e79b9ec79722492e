// The enemy statistics cards. A card shows one enemy kind on its own frame: the kind's sprite as a
// dark silhouette until one of the kind has been killed, then in its own colours with the caption
// "<name>'s Killed: #<count>". Cards in the statistics room keep the kind their placement gives;
// a card in the title or options room previews the kinds, 240 steps each. Clicking a card goes
// to the statistics room, or back to the menu room it was opened from.
// obj_enemyBounty is the same card but for its name and sprite, which follow the boss progress.
#include <cmath>
#include <span>

#include "game/scripts/shop/shop_scripts.h"

using namespace game;

namespace {

constexpr int32_t kTitleRoom = 3, kOptionsRoom = 6, kStatisticsRoom = 35, kZuvudoSprite = 32;
constexpr double kPreviewSteps = 240, kFrameTint = 8421376, kWhite = 16777215, kSilhouetteAlpha = 0.7;

struct Kind {
  double key;  // enemyId, or bossprog on the bounty card
  const char* name;
  int32_t sprite;
  double size;
  double angle = 0;
};

constexpr Kind kKinds[] = {
    {1, "Zuvudo", 32, 1.5},        {2, "Bomber", 16, 1.5},          {3, "Archer", 2, 1.5},
    {4, "Ghost", 48, 1.5},         {5, "Big Ghost", 48, 2},         {6, "Giant", 32, 1.75},
    {7, "Car", 54, 1.5},           {8, "Tank", 73, 1.3},            {9, "Alpha Bomber", 51, 1.5},
    {10, "Mecha Bomber", 535, 1.5}, {11, "Zomboss", 34, 2},          {12, "Boss Bomber", 14, 1.5},
    {13, "Boss Tank", 76, 1.5, 15}, {14, "Sphere Boss", 67, 0.45},   {15, "Vaz", 81, 1.5},
    {16, "Bus", 0, 0.7},           {17, "Lazer Gunner", 533, 1.5},  {18, "Shield Slinger", 546, 1.5},
    {19, "Necro Master", 56, 1.5}, {20, "Necro Skull", 57, 1.2},    {21, "L.E.O.", 83, 1.4},
};

// Keyed by the boss progress; the first two rows show the sprites of kinds 1 and 2.
constexpr Kind kBounties[] = {
    {1, "Zomboss", 32, 1.5}, {2, "Leo", 16, 1.5}, {3, "Archer", 2, 1.5}, {4, "Ghost", 48, 1.5},
    {5, "Big Ghost", 48, 2}, {6, "Giant", 32, 1.75}, {7, "Car", 54, 1.5}, {8, "Tank", 73, 1.3},
};

void CardCreate(CInstance* self) {
  static const bdl::ConstString kFirstName("Zuvudo");
  SetMy(self, V::sprite, Sprite(kZuvudoSprite));
  SetMy(self, V::enemyId, 1.0);
  SetMy(self, V::enemyName, kFirstName);
  SetMy(self, V::size, 1.5);
  SetMy(self, V::prevTimerMax, kPreviewSteps);
  SetMy(self, V::prevTimer, My(self, V::prevTimerMax));
}

void CardStep(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value room = Own(self, V::room);
  if (room == double(kTitleRoom) || room == double(kOptionsRoom)) {
    SubMy(self, V::prevTimer, 1.0);
    if (My(self, V::prevTimer) <= 0.0) {
      AddMy(self, V::enemyId, 1.0);
      SetMy(self, V::prevTimer, My(self, V::prevTimerMax));
      if (My(self, V::enemyId) >= GetGlobal(V::enemyAmount)) SetMy(self, V::enemyId, 1.0);
    }
  }
  if (bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(shop::kCursor))))
    c.Run(bdl_Script_scr_shopbuttons);
  if (!bdl::Truth(My(self, V::buy))) return;
  // The change happens at the end of the step, so `room` is still the room being left.
  if (room != GetGlobal(V::prevRoom)) {
    c.Call(F::room_goto, GetGlobal(V::prevRoom));
    SetGlobal(V::prevRoom, room);
  } else {
    c.Call(F::room_goto, RoomRef(kStatisticsRoom));
  }
}

// A key without a row leaves the name and sprite of the last match.
void LookUp(CInstance* self, const RValue& key, std::span<const Kind> table) {
  for (const Kind& kind : table) {
    if (!(bdl::Value(key) == kind.key)) continue;
    SetMy(self, V::enemyName, TableText(kind.name));
    SetMy(self, V::sprite, Sprite(kind.sprite));
    SetMy(self, V::size, kind.size);
    SetOwn(self, V::image_angle, kind.angle);
  }
}

void CardDraw(CInstance* self, CInstance* other, const RValue& key, std::span<const Kind> table) {
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  SetMy(self, V::sprdrawy, y + Own(self, V::sprite_height) / 4.0);
  SetMy(self, V::sprdrawx, x + 8.0 + Own(self, V::sprite_width) / 4.0);
  SetMy(self, V::color, kFrameTint);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), bdl::Value(0.0), x, y, Own(self, V::image_xscale),
         Own(self, V::image_yscale), bdl::Value(0.0), My(self, V::color), bdl::Value(1.0));
  SetMy(self, V::size, 1.5);
  SetOwn(self, V::image_angle, 0.0);
  LookUp(self, key, table);
  SetMy(self, V::drawx, x + Own(self, V::sprite_width) / 10.0);
  SetMy(self, V::drawy, y + 12.0 + Own(self, V::sprite_height) / 2.0);
  bdl::Value kills;
  bdl::GetVarElement(Global(), Var(V::enenmyKilledAmount), My(self, V::enemyId).AsInt32(), kills);
  if (kills.Kind() == VALUE_REAL) kills = bdl::Value(std::trunc(kills.AsReal()));
  const bdl::Value size = My(self, V::size);
  const auto drawKind = [&](double colour, double alpha) {
    c.Call(F::draw_sprite_ext, My(self, V::sprite), bdl::Value(0.0), My(self, V::sprdrawx), My(self, V::sprdrawy),
           size, size, Own(self, V::image_angle), bdl::Value(colour), bdl::Value(alpha));
  };
  if (!(kills >= 1.0)) {
    drawKind(0, kSilhouetteAlpha);
    return;
  }
  drawKind(kWhite, 1);
  static const bdl::ConstString kPossessive("'s"), kKilled(" Killed: #"), kSeparator(",");
  const bdl::Value count =
      c.Call(F::string, c.Run(bdl_Script_scr_addcommas, kills, kSeparator, bdl::Value(3.0)));
  const bdl::Value caption = c.Call(F::string, My(self, V::enemyName)) + kPossessive + kKilled + count;
  c.Run(bdl_Script_scr_outline_text, My(self, V::drawx), My(self, V::drawy), caption);
}

}  // namespace

void bdl_Object_obj_enemyDispParent_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyDispParent_Create_0");
  CardCreate(self);
}

void bdl_Object_obj_enemyDispParent_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyDispParent_Step_0");
  CardStep(self, other);
}

void bdl_Object_obj_enemyDispParent_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyDispParent_Draw_0");
  CardDraw(self, other, My(self, V::enemyId), kKinds);
}

void bdl_Object_obj_enemyBounty_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyBounty_Create_0");
  CardCreate(self);
}

void bdl_Object_obj_enemyBounty_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyBounty_Step_0");
  CardStep(self, other);
}

void bdl_Object_obj_enemyBounty_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyBounty_Draw_0");
  CardDraw(self, other, GetGlobal(V::bossprog), kBounties);
}
