// Editing the base between rounds. The shop's edit-base button opens the current base's arena in
// edit mode; there the view holds still over the base (the arena's middle), with the shop's menu
// pointer, the button that starts the round and the one back to the shop in its right-hand
// margin, and the players pick up and set down the defenses and walls (defense.h's dragging;
// the walls draw although no player or enemy is about, scr_wall_sprites).
//
// What they set down stays put: a drop in edit mode writes where the piece now stands into the
// global map `baselayout`, under the arena and the place the piece started from (its xstart and
// ystart: its place in the arena's layout, or, for a cannon-man tower, that of the gunman tower
// it replaced when it was made), and every start of a survival arena, the round's as the next
// edit's, moves each remembered piece there. The map is made by the first drop and emptied when
// the game starts afresh, so a game never edited carries none.
#pragma once
#include "game/common/access.h"

namespace game::defense {

// A piece of the base (self) that the left button's release has just set down in edit mode: its
// place is remembered for its arena.
void RememberPlace(CInstance* self, CInstance* other);
// At an arena's start, after every placed instance's Create: each defense and base wall with a
// remembered place goes there.
void RestorePlaces(CInstance* self, CInstance* other);
// At an arena's start in edit mode: the still view over the base and the buttons in it.
void OpenForEditing(CInstance* self, CInstance* other);
// When the game starts afresh: no piece has a remembered place.
void ForgetPlaces(CInstance* self, CInstance* other);

}  // namespace game::defense
