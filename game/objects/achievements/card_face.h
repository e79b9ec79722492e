// The face of a card in the achievements room. Create settles it once from the card's flag: the
// rarity that colours the ellipse (achievement_rarit), the icon (icon_sprit) with its blend colour
// (icon_color) and, on milestone cards, its alpha (icon_alpha), and the text (achievement_tex).
// Draw paints it every frame: a 256 by 64 ellipse in the rarity's colour centred on the card, the
// icon 100 pixels right of the centre, fitted into a 32-pixel square, and the outlined text from 88
// pixels left of the centre, narrowed where it would reach the icon. A card sits one unit behind
// the menu cursor, whose first instance must exist when the card is created.
#pragma once
#include "game/common/access.h"

namespace game::cards {

// depth = the cursor's depth + 1.
void BehindCursor(CInstance* self, CInstance* other);
// The language's equality with true: the boolean true or a real within the epsilon of 1.
bool Earned(V flag);
// One face: rarity, icon, its blend colour and the text.
void SetFace(CInstance* self, double rarity, int32_t icon, double iconColour, const RValue& text);
// Paints the face; `iconAngle` turns the icon, `iconAlpha` is its alpha and the text stands
// `textRise` pixels above the card's y.
void DrawFace(CInstance* self, CInstance* other, double iconAngle, const RValue& iconAlpha, double textRise);

}  // namespace game::cards
