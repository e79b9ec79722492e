// sleep(milliseconds) and its second name: blocks the game until current_time has advanced by
// that much (at once for 0 or less). No frame is drawn and no event runs meanwhile, but the
// window's messages keep being taken, so the window stays answering and the keys and mouse
// pressed during the wait are in the input state afterwards.
#include "game/scripts/utilities/utilities.h"

using namespace game;

namespace {

RValue& WaitUntilElapsed(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  const bdl::Ctx c{self, other};
  const bdl::Value end = Own(self, V::current_time) + bdl::Arg(argc, argv, 0);
  // mouse_clear takes the window's pending messages first; the button "none" clears nothing.
  static const bdl::Value kNoButton(0.0);
  while (Own(self, V::current_time) < end) c.Call(F::mouse_clear, kNoButton);
  return result;
}

}  // namespace

RValue& bdl_Script_sleep(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_sleep", 1);
  return WaitUntilElapsed(self, other, result, argc, argv);
}

RValue& bdl_Script_sleep_scripts_Great_Asset_Pack(CInstance* self, CInstance* other, RValue& result, int argc,
                                                  RValue** argv) {
  BDL_SCRIPT("bdl_Script_sleep_scripts_Great_Asset_Pack", 1);
  return WaitUntilElapsed(self, other, result, argc, argv);
}

GAME_BINDER(sleep)
GAME_BINDER(sleep_scripts_Great_Asset_Pack)
