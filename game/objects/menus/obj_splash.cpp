// The splash screen: background 0 alternates between the two splash images every 15 steps, and
// after 300 steps (five seconds) the splash asks for rm_pre_ini. No input shortens it.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kSplashImage = 687, kSplashImage2 = 688;
constexpr int32_t kPreIniRoom = 0;
constexpr double kBackgroundImage = 2, kSwapSteps = 15;
}  // namespace

void bdl_Object_obj_splash_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_splash_Create_0");
  BDL_LINE(1);
  SetMy(self, V::splashtime, 300.0);
  SetMy(self, V::delay, kSwapSteps);
  // The two images the swap alternates between.
  BDL_LINE(2);
  SetMy(self, V::bg_splash, Sprite(kSplashImage));
  SetMy(self, V::bg_splash2, Sprite(kSplashImage2));
}

void bdl_Object_obj_splash_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_splash_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::delay, My(self, V::delay) - 1.0);
  if (My(self, V::delay) <= 0.0) {
    BDL_LINE(2);
    bdl::Value shown = c.Run(bdl_Script___background_get, bdl::Value(kBackgroundImage), bdl::Value(0.0));
    const bdl::Value next = shown == My(self, V::bg_splash) ? My(self, V::bg_splash2) : My(self, V::bg_splash);
    c.Run(bdl_Script___background_set, bdl::Value(kBackgroundImage), bdl::Value(0.0), next);
    SetMy(self, V::delay, kSwapSteps);
  }
  BDL_LINE(3);
  SetMy(self, V::splashtime, My(self, V::splashtime) - 1.0);
  if (My(self, V::splashtime) <= 0.0) {
    BDL_LINE(4);
    c.Call(F::room_goto, RoomRef(kPreIniRoom));
  }
}
