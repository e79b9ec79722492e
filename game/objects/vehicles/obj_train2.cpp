// A car of the train: sent behind the engine, it runs as the engine does but without smoke, and
// pays 5 money when its 400 steps are over (one time in 101 a gold and a gold coin as well).
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

void bdl_Object_obj_train2_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_train2_Create_0");
  TrainCarCreate(self);
}

void bdl_Object_obj_train2_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_train2_Step_0");
  TrainCarStep(self, other, false);
}

void bdl_Object_obj_train2_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_train2_Destroy_0");
  TrainCarPays(self, other, {.kills = 0, .money = 5, .xp = 0, .gold = 1});
}
