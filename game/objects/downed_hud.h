// Where the words about downed players stand on the GUI layer, and what they keep clear of: the
// counters' corner at the top left (obj_disp), the countdown to game over (obj_death_timer) and
// the revive tags above the bodies (obj_playerdead), which also keep clear of the players' stat
// panels. Every position is in GUI units (the Camera scales them 1.575 times in a window), y down.
#pragma once
#include <algorithm>

#include "game/common/access.h"

namespace game::downed_hud {

// The HUD's own font: fnt_pause_label, the small bold face the counters' lines are spaced for.
constexpr int32_t kHudFont = 3;

struct GuiBox {
  double left, top, right, bottom;
  bool Meets(const GuiBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  // The area this box shares with the other (0 when they do not meet).
  double Overlap(const GuiBox& o) const {
    if (!Meets(o)) return 0;
    return (std::min(right, o.right) - std::max(left, o.left)) * (std::min(bottom, o.bottom) - std::max(top, o.top));
  }
};

// The counters' corner: from the GUI's corner to the right end of its widest line (money and gold
// of any size) and the foot of its lowest (the round's progress bar), whether or not the room
// shows every line.
GuiBox CountersCorner(CInstance* self, CInstance* other);

// The countdown shown while every player is down: the downed portrait, "DOWN" (or "ALL DOWN" for
// a party) beside it and "Time left" under that, ahead of the bar that drains to game over. It
// stands under the counters' corner, at the left edge.
struct Countdown {
  GuiBox box;                    // everything it draws
  double portraitX, portraitY;   // the portrait's origin (the sprite is centred on it)
  double textX, titleY, labelY;  // the words' top left corners
  GuiBox bar;
  bool party;  // more than one player: the title says every player is down
};
Countdown CountdownLayout(CInstance* self, CInstance* other);
// Whether a death timer shows its countdown this frame (one exists, and the base is not being
// arranged).
bool CountdownShown(CInstance* self, CInstance* other);

}  // namespace game::downed_hud
