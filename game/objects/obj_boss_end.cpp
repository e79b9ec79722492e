// The boss-end marker: it lasts as long as its room and, once no enemy (any child of obj_enemy, the
// Boss Tank and its wreck, or the Boss Bomber) and no countdown is left, starts the countdown to
// the level-up room. The survival arenas end their rounds themselves, so a boss that turns up there starts
// nothing.
#include "game/scripts/boss/boss.h"

using namespace game;

namespace {
bool IsSurvivalArena(const bdl::Value& room) {
  for (int32_t arena : {room::kSurvival, room::kSurvival2, room::kSurvival3, room::kSurvival4, room::kSurvival5,
                        room::kSurvival6})
    if (room == double(arena)) return true;
  return false;
}
// An enemy, or the Boss Tank, its wreck or the Boss Bomber, which stand outside the enemy family:
// the tank's fight lasts until its wreck has blown up and paid.
bool FoeLeft(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  for (int32_t foe : {obj::kEnemy, obj::kBossTank, obj::kDeadBossTank, boss::boss_asset::kBossBomber})
    if (bdl::Truth(c.Call(F::instance_exists, Object(foe)))) return true;
  return false;
}
}  // namespace

void bdl_Object_obj_boss_end_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_end_Create_0");
}

void bdl_Object_obj_boss_end_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_end_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (IsSurvivalArena(Own(self, V::room))) return;
  BDL_LINE(2);
  if (!FoeLeft(self, other) && !bdl::Truth(c.Call(F::instance_exists, Object(obj::kSlowTime))))
    c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kSlowTime));
}
