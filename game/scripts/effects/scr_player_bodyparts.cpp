// scr_player_bodyparts(): the dead player's class blown apart: two arms, two
// legs, the head and the torso, each with the class's own part sprite, thrown
// in random directions.
#include "game/scripts/effects/gibs.h"

using namespace game;
using namespace game::gibs;

namespace {
struct ClassParts {
  double character;
  int32_t arm, leg, head, torso;
};
constexpr ClassParts kClassParts[] = {
    {1, 380, 381, 378, 383}, {2, 215, 645, 24, 682},  {3, 681, 676, 650, 652},
    {4, 217, 122, 658, 668}, {5, 659, 656, 677, 578}, {6, 641, 657, 671, 673},
    {7, 672, 643, 595, 495}, {8, 666, 684, 226, 675}, {9, 69, 648, 297, 420},
};
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_player_bodyparts, 1) {
  BDL_SCRIPT("bdl_Script_scr_player_bodyparts", 1);
  // The class table has no row for classes past 9: their pieces keep the
  // sprites their Create events leave (the object's own), rather than a sprite
  // of another class.
  const ClassParts* row = nullptr;
  const bdl::Value character = My(self, V::character);
  for (const ClassParts& r : kClassParts)
    if (character == r.character) {
      row = &r;
      break;
    }
  const auto piece = [&](int32_t object, int32_t ClassParts::*sprite) {
    if (row == nullptr) return ThrowPiece(self, other, object);
    const bdl::Value s = Sprite(row->*sprite);
    ThrowPiece(self, other, object, &s);
  };
  BDL_LINE(2);
  for (int i = 0; i < 2; ++i) piece(gib::kPlayerArm, &ClassParts::arm);
  BDL_LINE(3);
  for (int i = 0; i < 2; ++i) piece(gib::kPlayerLeg, &ClassParts::leg);
  BDL_LINE(4);
  piece(gib::kPlayerHead, &ClassParts::head);
  BDL_LINE(5);
  piece(gib::kPlayerTorso, &ClassParts::torso);
  return result;
}

GAME_BINDER(scr_player_bodyparts)
