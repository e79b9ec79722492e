// The menus' notice line: what became of a save (written, or not) and what a new run will do to
// the profile's saved run. It is held in globals, so it outlives the room restart that follows a
// save; the menu cursor, which every menu and shop room holds, counts it down each step and draws
// it for its 240 steps at the foot of the screen, below every card and button of the shop and the
// profile screen, so that nothing covers it and it covers nothing. A newer notice takes the place
// of the one showing.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::profile {

inline constexpr double kNoticeSteps = 240;
inline constexpr double kNoticeRed = 255, kNoticeGreen = 65280, kNoticeWhite = 16777215;
inline constexpr double kNoticeX = 40, kNoticeY = 648;  // room pixels, top left of the first line

inline void ShowNotice(const RValue& text, double colour) {
  SetGlobal(V::menuNotice, text);
  SetGlobal(V::menuNoticeColour, colour);
  SetGlobal(V::menuNoticeTime, kNoticeSteps);
}

inline bool NoticeShowing() { return GetGlobal(V::menuNoticeTime) > 0.0; }
inline void HideNotice() { SetGlobal(V::menuNoticeTime, 0.0); }

// One step of the notice's time.
inline void StepNotice() {
  if (NoticeShowing()) SetGlobal(V::menuNoticeTime, GetGlobal(V::menuNoticeTime) - 1.0);
}

inline void DrawNotice(CInstance* self, CInstance* other) {
  if (!NoticeShowing()) return;
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_outline_text_size_dd, bdl::Value(kNoticeX), bdl::Value(kNoticeY), GetGlobal(V::menuNotice),
        bdl::Value(1.0), bdl::Value(0.0), GetGlobal(V::menuNoticeColour));
}

}  // namespace game::profile
