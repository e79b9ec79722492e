// scr_playerDeathLogic(slot, dropEssence, extra): what a dying player leaves behind: the body
// effect of its cause of death (`killedby`), the Rodez blast when the slot's class is Rodez, a
// death timer and, with dropEssence, half its essence. False for a slot outside 1-4 (after the
// body effect); `extra` is not read.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr V kDeathSlotClasses[] = {V::p1char, V::p2char, V::p3char, V::p4char};
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_playerDeathLogic, 2) {
  BDL_SCRIPT("bdl_Script_scr_playerDeathLogic", 1);
  const bdl::Ctx c{self, other};
  const RValue& slot = bdl::Arg(argc, argv, 0);
  const bdl::Value killedby = My(self, V::killedby);
  if (killedby == 1.0) c.Run(bdl_Script_scr_zuvudo_body);
  if (killedby == 2.0) {  // run over at full speed: the body is flung as one
    bdl::Value body =
        c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kDeathAnimation2));
    SetMy(self, V::f, body);
    SetOn(self, other, body, V::player, 2.0);
    SetOn(self, other, body, V::spin, 7.0);
    Set(self, other, body, V::speed, 16.0);
    Set(self, other, body, V::sprite_index, Own(self, V::sprite_index));
    Set(self, other, body, V::direction, c.Call(F::random, bdl::Value(360.0)));
  }
  if (killedby == 3.0) c.Run(bdl_Script_scr_player_bodyparts);
  if (killedby == 4.0) c.Run(bdl_Script_scr_dust);
  BDL_LINE(2);
  int index = 0;
  for (int n = 1; n <= 4 && index == 0; ++n)
    if (bdl::Equal(slot, double(n))) index = n;
  if (index == 0) return bdl::Return(result, Bool(false));
  if (GetGlobal(kDeathSlotClasses[index - 1]) == cls::kRodez) c.Run(bdl_Script_scr_akbahboom);
  BDL_LINE(3);
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kDeathTimer));
  BDL_LINE(4);
  if (bdl::Truth(bdl::Arg(argc, argv, 1))) c.Run(bdl_Script_scr_dropEssence, bdl::Value(0.5), bdl::Value(600.0));
  return result;
}

GAME_BINDER(scr_playerDeathLogic)
