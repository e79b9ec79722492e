// scr_characterCursorMove(class, confirmed): a player's highlight sits on the
// card of the class and pulses (fading to half and swelling by sizeDif over 20
// steps, then back) until the class is confirmed, when it stands at alpha 1 and
// size 1.
#include "game/scripts/class_select/class_select.h"

using namespace game;

namespace {
// The card of each class, in the order the classes are tested.
struct CursorMoveCard {
  double cls;
  int32_t card;
};
constexpr CursorMoveCard kCursorMoveCards[] = {
    {1, classsel::kChooseSharp},        {2, classsel::kChooseRad},    {3, classsel::kChooseDemo},
    {4, classsel::kChooseMarks},        {5, classsel::kChooseMedic},  {6, classsel::kChooseSniper},
    {7, classsel::kChooseSwordfighter}, {8, classsel::kChooseMagic},  {9, classsel::kChooseSparrow},
    {11, classsel::kChoosePolter},      {10, classsel::kChooseNinja},
};
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_characterCursorMove, 2) {
  BDL_SCRIPT("bdl_Script_scr_characterCursorMove", 1);
  const RValue& cls = bdl::Arg(argc, argv, 0);
  const bool confirmed = bdl::Truth(bdl::Arg(argc, argv, 1));
  for (const CursorMoveCard& row : kCursorMoveCards) {
    if (!bdl::Equal(cls, row.cls)) continue;
    // A room without that card leaves the highlight where it stands.
    bdl::Value x, y;
    if (classsel::PositionOf(self, other, row.card, &x, &y)) {
      SetOwn(self, V::x, x);
      SetOwn(self, V::y, y);
    }
  }
  BDL_LINE(2);
  bdl::Value alpha = Own(self, V::image_alpha), size = My(self, V::size);
  const double step = (My(self, V::sizeDif) / 20.0).AsReal();
  if (confirmed) {
    alpha = bdl::Value(1.0);
    size = bdl::Value(1.0);
  } else if (My(self, V::dir) == 1.0) {
    bdl::AddTo(alpha, 0.025);
    bdl::AddTo(size, -step);
    if (alpha >= 1.0) SetMy(self, V::dir, -1.0);
  } else {
    bdl::AddTo(alpha, -0.025);
    bdl::AddTo(size, step);
    if (alpha <= 0.5) SetMy(self, V::dir, 1.0);
  }
  SetOwn(self, V::image_alpha, alpha);
  SetMy(self, V::size, size);
  BDL_LINE(3);
  SetOwn(self, V::image_xscale, size);
  SetOwn(self, V::image_yscale, size);
  return result;
}

GAME_BINDER(scr_characterCursorMove)
