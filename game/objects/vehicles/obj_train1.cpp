// The train's engine: it runs straight on with the direction and speed the spawner gave it,
// puffing black smoke every 6 steps, and ends after 400 steps, counting one kill and paying 5
// money (and one time in 101 a gold and a gold coin). Walls and enemies in its way take its hits
// in their own collision events; players have none with it.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

void bdl_Object_obj_train1_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_train1_Create_0");
  TrainCarCreate(self);
}

void bdl_Object_obj_train1_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_train1_Step_0");
  TrainCarStep(self, other, true);
}

void bdl_Object_obj_train1_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_train1_Destroy_0");
  TrainCarPays(self, other, {.kills = 1, .money = 5, .xp = 0, .gold = 1});
}
