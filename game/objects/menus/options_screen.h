// What the settings and extras buttons share (the controls, controller, music, volume, full-screen,
// achievements, class and credits buttons, the pause screens): the rooms they lead to, their assets,
// and the Draw of the buttons that show a hint while hovered.
#pragma once
#include "game/objects/menus/menu_buttons.h"

namespace game::options {

constexpr int32_t kTitleRoom = 3, kControlsRoom = 4, kClassSelectRoom = 8, kAchievementsRoom = 34,
                  kCreditsRoom = 36;
// Sprites: the controls button's two faces, the buttons of the options screen, the muted mark, the
// class button and the simple pause screen's sprite.
constexpr int32_t kControlsSprite = 871, kReturnSprite = 890, kControllerSprite = 891, kMusicSprite = 892,
                  kMutedMarkSprite = 893, kFullscreenSprite = 894, kClassShopSprite = 895, kPauseScreenSprite = 896;
constexpr int32_t kPauseLabelFont = 3, kPauseOverlayFont = 4;
// The keys and menu-pad buttons of the pause screens and the volume bar.
constexpr double kEscapeKey = 27, kSpaceKey = 32, kLeftKey = 37, kRightKey = 39, kPadSelect = 32777,
                 kPadStart = 32778;

// The button's shadow and itself, and while hovered its hint in outlined text above its left side.
inline void HintDraw(CInstance* self, CInstance* other, const RValue& hint) {
  const bdl::Ctx c{self, other};
  menu::ShadowAndSelf(self, other);
  if (menu::Hovered(self, other))
    c.Run(bdl_Script_scr_outline_text, Own(self, V::x) - 25.0, Own(self, V::y) - 65.0, hint);
}

// A room button's press: away to `prevRoom` unless this is that room, which it then remembers (the
// change comes at the end of the step, so `room` is still the room being left); in `prevRoom`
// itself, on to `away`.
inline void GoAndRemember(CInstance* self, CInstance* other, V prevRoom, int32_t away) {
  const bdl::Ctx c{self, other};
  const bdl::Value room = Own(self, V::room);
  if (room != GetGlobal(prevRoom)) {
    c.Call(F::room_goto, GetGlobal(prevRoom));
    SetGlobal(prevRoom, room);
  } else {
    c.Call(F::room_goto, RoomRef(away));
  }
}

}  // namespace game::options
