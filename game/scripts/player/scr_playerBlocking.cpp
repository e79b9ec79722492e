// scr_playerBlocking(held, pressed): the guard's step for every player: the break when the guard
// points are gone (25 shards and a break sound, once), regeneration, the parry window that a
// fresh press opens, raising (scr_guard) and lowering the guard, and the recovery of a broken
// guard once its points are full again.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kBreakSounds[] = {62, 71, 4, 66, 72, 1, 68};  // by the draw 1-7
constexpr int kBreakShards = 25;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_playerBlocking, 2) {
  BDL_SCRIPT("bdl_Script_scr_playerBlocking", 1);
  const bdl::Ctx c{self, other};
  const bool held = bdl::Truth(bdl::Arg(argc, argv, 0)), pressed = bdl::Truth(bdl::Arg(argc, argv, 1));
  if (My(self, V::guardHp) <= 0.0) {
    if (!bdl::Truth(My(self, V::guardBroken))) {  // it breaks now
      const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
      for (int i = 0; i < kBreakShards; ++i) {
        bdl::Value shard = c.Run(bdl_Script_instance_create, x, y, Object(obj::kGuardBreak));
        SetMy(self, V::f, shard);
        Set(self, other, shard, V::direction, GetOn(self, other, shard, V::dirOffset) * double(i));
        SetOn(self, other, shard, V::drawColor, My(self, V::backcol));
      }
      const bdl::Value draw = c.Call(F::irandom_range, bdl::Value(1.0), bdl::Value(7.0));
      const int pick = draw.AsInt32();
      if (pick >= 1 && pick <= 7) c.Run(bdl_Script_scr_hurtsound, Sound(kBreakSounds[pick - 1]));
    }
    SetMy(self, V::guardBroken, true);
    SetMy(self, V::guardFlashRate, 4.0);
    SetMy(self, V::guarding, false);
  }
  BDL_LINE(2);
  c.Run(bdl_Script_scr_regenGuard, My(self, V::guardRegenRate));
  BDL_LINE(3);
  if (!bdl::Truth(My(self, V::guardBroken))) {
    SetMy(self, V::parrytime, My(self, V::parrytime) - 1.0);
    // The window is worked out before a press sets it: it opens in the step after the press.
    SetMy(self, V::canparry, !(My(self, V::parrytime) <= 0.0));
    if (pressed && !bdl::Truth(My(self, V::guarding))) SetMy(self, V::parrytime, 15.0);
    if (held && My(self, V::guardHp) > 0.0) {
      SetMy(self, V::guarding, true);
      SetMy(self, V::spd, My(self, V::spd) * 0.33);
      c.Run(bdl_Script_scr_guard, My(self, V::canparry));
    } else {
      SetMy(self, V::guarding, false);
    }
  } else if (My(self, V::guardHp) == My(self, V::guardHpMax)) {
    SetMy(self, V::guardDispGrowTime, My(self, V::guardDispGrowTimeMax));
    SetMy(self, V::guardBroken, false);
  }
  return result;
}

GAME_BINDER(scr_playerBlocking)
