// The parade's crowd: one translucent figure per player level around the spawner.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

// Reads the player level once, at creation, and makes that many figures, each at its own
// whole-number offset from the spawner; a level of 0 runs no pass and makes none.
void bdl_Object_obj_levelUpEnemySpawner_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_levelUpEnemySpawner_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const int32_t count = GetGlobal(V::playerlvl).AsInt32();
  for (int32_t n = 0; n < count; ++n) {
    BDL_LINE(2);
    bdl::Value dx = c.Call(F::irandom_range, bdl::Value(-240.0), bdl::Value(240.0));
    bdl::Value dy = c.Call(F::irandom_range, bdl::Value(-100.0), bdl::Value(100.0));
    BDL_LINE(3);
    bdl::Value figure =
        c.Run(bdl_Script_instance_create, Own(self, V::x) + dx, Own(self, V::y) + dy, Object(obj::kLevelingUpEnemy));
    // Each pass overwrites i, so afterwards it refers to the last figure alone.
    SetMy(self, V::i, figure);
    BDL_LINE(4);
    Set(self, other, figure, V::image_alpha, 0.5);
  }
}
