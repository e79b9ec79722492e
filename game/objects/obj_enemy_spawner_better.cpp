// The wave spawner: fixes the round's kill quota and on-screen cap when the room starts and starts
// its kill count at 0, then releases enemies in bursts until the quota is spawned or the screen is
// full.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
// cooldown = 400 - spawnspeed * 50, at least 60
void StartCooldown(CInstance* self) {
  bdl::Value cooldown = 400.0 - GetGlobal(V::spawnspeed) * 50.0;
  if (cooldown < 60.0) cooldown = 60.0;
  SetMy(self, V::cooldown, cooldown);
}
}  // namespace

void bdl_Object_obj_enemy_spawner_better_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_spawner_better_Create_0");
  BDL_LINE(1);
  if (!bdl::Truth(GetGlobal(V::edit))) {
    SetGlobal(V::req, 2.0 * GetGlobal(V::rnd) * GetGlobal(V::players) * GetGlobal(V::base) *
                          GetGlobal(V::maxEnemiesOnScreenMultiplier));
    SetGlobal(V::spawned, 0.0);
  }
  // The round's kill count starts here, in edit mode too: a fight that ended without clearing a
  // round (a boss, an enemy base) leaves its kills in it, and they would count towards this
  // round's quota (ending it before its first enemy) and fill the progress bar.
  SetGlobal(V::kills, 0.0);
  // The cooldown is given in edit mode too: a spawner whose room leaves edit mode counts down
  // from the same start instead of comparing a variable nothing set.
  StartCooldown(self);
  BDL_LINE(2);
  SetGlobal(V::spawned, 0.0);
  SetMy(self, V::maxenemies,
        GetGlobal(V::players) * GetGlobal(V::base) * 8.0 * GetGlobal(V::maxEnemiesOnScreenMultiplier) *
            GetGlobal(V::spawnspeed));
}

void bdl_Object_obj_enemy_spawner_better_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_spawner_better_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Truth(GetGlobal(V::edit))) return;
  SetMy(self, V::cooldown, My(self, V::cooldown) - 1.0);
  BDL_LINE(2);
  if (!(My(self, V::cooldown) <= 0.0)) return;
  auto onScreen = [&] { return c.Call(F::instance_number, Object(obj::kEnemy)); };
  BDL_LINE(3);
  if (GetGlobal(V::spawned) <= GetGlobal(V::req) && onScreen() < My(self, V::maxenemies)) {
    do {
      BDL_LINE(4);
      c.Run(bdl_Script_scr_spawnememyGOOD);
      SetMy(self, V::cooldown, 120.0 - GetGlobal(V::maxEnemiesOnScreenMultiplier) * 40.0 * GetGlobal(V::spawnspeed));
    } while (!(GetGlobal(V::spawned) >= GetGlobal(V::req) || onScreen() >= My(self, V::maxenemies)));
  }
  BDL_LINE(5);
  if (My(self, V::cooldown) < 5.0) SetMy(self, V::cooldown, 5.0);
}
