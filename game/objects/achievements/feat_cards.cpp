// The eleven feat cards of the achievements room: the class unlocks of Doz, Vavu & Ridudor,
// Sward, Rur and Snipe, the game beaten (at all, on "don't even try", on "Vaz way to win") and three
// stunts. Each card reads its flag once, when it is created: earned, it shows the feat's rarity,
// its icon in its own colours and the reward text; locked, a grey ellipse, the icon in black and a
// hint. The three stunt cards turn their icon by 45 degrees; Rur's and Snipe's texts sit 8 pixels
// lower than the others'.
#include "game/objects/achievements/card_face.h"

using namespace game;

namespace {

// Each value is the row number of its card in kFeatCards, counted from 0: Ron is row 0, Car row 2
// and Snipe row 10. Only the order ties the two lists together, so a feat added, removed or moved
// here needs the same change at the same place there, or the cards after it show another feat's
// face.
enum class Feat { Ron, Sparrow, Car, NutArrow, GoodTrick, BeatNoeway, BeatDontEven, BeatGame, Sward, Rur, Snipe };

// One card's fixed data. FeatCreate reads the flag and stores the face it selects in the instance;
// FeatDraw goes back to the row for the angle and the rise, which are the same whether the feat is
// earned or locked.
struct FeatCard {
  V flag;
  // Selects the ellipse's colour in DrawFace: 1 green, 2 orange, 3 blue. A locked card passes 0
  // instead, which gives the grey.
  double rarity;  // when earned
  int32_t icon;
  // A # starts a new line here and in the hint. DrawFace has 88 + 100 - 16 - 4 = 168 pixels for
  // the text, so one that measures 210 pixels is drawn at scale 0.8.
  const char* reward;
  const char* hint;
  // In degrees. The turned frame is what must fit the icon's square: a 40 by 20 frame at 45
  // degrees spans (40 + 20) * 0.707 = 42.4 pixels, so it is drawn at about 0.75.
  double iconAngle;
  double textRise;
};

// The Ridudor row and the beatdonteven row name the same difficulty and share sprite 464, but each
// reads its own flag and they differ in rarity. Amounts such as 10k are plain text: changing a
// rule, for instance RuleConstants::snipeHeadshots, leaves them as they are.
constexpr FeatCard kFeatCards[] = {
    {V::munlocked, 3, 460, "Beat the game on# Impossible#Doz Unlocked", "Beat the game on# Impossible", 0, 24},
    {V::spunlocked, 3, 464, "Beat the game on# Don't Even Try#Ridudor Unlocked", "Beat the game on# Don't Even Try",
     0, 24},
    {V::almostcar, 2, 54, "If you can dodge traffic,# you can dodge a car!", "Get up close with# a car", 45, 24},
    {V::nutarrow, 1, 568, "Ouch!# That's gotta hurt!", "Take an arrow# between the legs#", 45, 24},
    {V::goodtrick, 1, 436, "Spinning?# It's a great trick!", "Maybe you should# try spinning#", 45, 24},
    {V::beatnoeway, 3, 81, "You've done it# Not many have# or will!", "Complete the game on # vaz way to win #", 0, 24},
    {V::beatdonteven, 2, 464, "Shouldn't have# But good work!", "Complete the game on # Don't even try #", 0, 24},
    {V::beatgame, 1, 367, "Beat the game. # Complete.", "Beat the game.", 0, 24},
    {V::sunlocked, 1, 435, "Beat the game on# Normal#Sward Unlocked", "Beat the game on# Normal", 0, 24},
    {V::dunlocked, 1, 407, "Get 500HP#Rur Unlocked", "Get 500HP", 0, 16},
    {V::snunlocked, 2, 422, "Get 10k Headshots#Snipe Unlocked", "Get 10k Headshots", 0, 16},
};

// Both branches go through SetFace, so the four variables DrawFace reads are set whichever is
// taken. The blend colour multiplies the sprite's pixels: 16777215 is white and leaves them
// unchanged, 0 turns them black and keeps only the shape. For Car, an earned card stores 2, sprite
// 54, white and the reward; a locked one stores 0, sprite 54, black and the hint.
void FeatCreate(CInstance* self, CInstance* other, Feat feat) {
  const FeatCard& card = kFeatCards[int(feat)];
  cards::BehindCursor(self, other);
  if (cards::Earned(card.flag))
    cards::SetFace(self, card.rarity, card.icon, 16777215, TableText(card.reward));
  else
    cards::SetFace(self, 0, card.icon, 0, TableText(card.hint));
}

// Needs the same feat that the object's Create event passed, because the angle and rise come from
// the row while the rest of the face comes from the instance. Alpha is 1 in both states, so a
// locked icon is solid black here, not half transparent as on a milestone card.
void FeatDraw(CInstance* self, CInstance* other, Feat feat) {
  const FeatCard& card = kFeatCards[int(feat)];
  cards::DrawFace(self, other, card.iconAngle, bdl::Value(1.0), card.textRise);
}

}  // namespace


// From here on each object has a Create and a Draw event, and the two must name the same Feat.
void bdl_Object_obj_achievement_ron_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_ron_Create_0");
  FeatCreate(self, other, Feat::Ron);
}

void bdl_Object_obj_achievement_ron_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_ron_Draw_0");
  FeatDraw(self, other, Feat::Ron);
}

void bdl_Object_obj_achievement_sparrow_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_sparrow_Create_0");
  FeatCreate(self, other, Feat::Sparrow);
}

void bdl_Object_obj_achievement_sparrow_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_sparrow_Draw_0");
  FeatDraw(self, other, Feat::Sparrow);
}

void bdl_Object_obj_achievement_car_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_car_Create_0");
  FeatCreate(self, other, Feat::Car);
}

void bdl_Object_obj_achievement_car_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_car_Draw_0");
  FeatDraw(self, other, Feat::Car);
}

void bdl_Object_obj_achievement_nutarrow_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_nutarrow_Create_0");
  FeatCreate(self, other, Feat::NutArrow);
}

void bdl_Object_obj_achievement_nutarrow_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_nutarrow_Draw_0");
  FeatDraw(self, other, Feat::NutArrow);
}

void bdl_Object_obj_achievement_goodtrick_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_goodtrick_Create_0");
  FeatCreate(self, other, Feat::GoodTrick);
}

void bdl_Object_obj_achievement_goodtrick_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_goodtrick_Draw_0");
  FeatDraw(self, other, Feat::GoodTrick);
}

// Row 5 uses sprite 81, the one the enemy statistics cards show for Vaz.
void bdl_Object_obj_achievement_beatnoeway_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_beatnoeway_Create_0");
  FeatCreate(self, other, Feat::BeatNoeway);
}

void bdl_Object_obj_achievement_beatnoeway_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_beatnoeway_Draw_0");
  FeatDraw(self, other, Feat::BeatNoeway);
}

void bdl_Object_obj_achievement_beatdonteven_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_beatdonteven_Create_0");
  FeatCreate(self, other, Feat::BeatDontEven);
}

void bdl_Object_obj_achievement_beatdonteven_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_beatdonteven_Draw_0");
  FeatDraw(self, other, Feat::BeatDontEven);
}

void bdl_Object_obj_achievement_beatgame_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_beatgame_Create_0");
  FeatCreate(self, other, Feat::BeatGame);
}

void bdl_Object_obj_achievement_beatgame_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_beatgame_Draw_0");
  FeatDraw(self, other, Feat::BeatGame);
}

void bdl_Object_obj_achievement_sward_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_sward_Create_0");
  FeatCreate(self, other, Feat::Sward);
}

void bdl_Object_obj_achievement_sward_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_sward_Draw_0");
  FeatDraw(self, other, Feat::Sward);
}

void bdl_Object_obj_achievement_rur_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_rur_Create_0");
  FeatCreate(self, other, Feat::Rur);
}

void bdl_Object_obj_achievement_rur_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_rur_Draw_0");
  FeatDraw(self, other, Feat::Rur);
}

void bdl_Object_obj_achievement_snipe_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_snipe_Create_0");
  FeatCreate(self, other, Feat::Snipe);
}

void bdl_Object_obj_achievement_snipe_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievement_snipe_Draw_0");
  FeatDraw(self, other, Feat::Snipe);
}
