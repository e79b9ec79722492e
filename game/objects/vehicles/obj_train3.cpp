// The last car of the train: it smokes as the engine does and, when its 400 steps are over, pays
// the train's 100 experience (one time in 101 also 50 gold and a gold coin).
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

void bdl_Object_obj_train3_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_train3_Create_0");
  TrainCarCreate(self);
}

void bdl_Object_obj_train3_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_train3_Step_0");
  TrainCarStep(self, other, true);
}

void bdl_Object_obj_train3_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_train3_Destroy_0");
  TrainCarPays(self, other, {.kills = 0, .money = 0, .xp = 100, .gold = 50});
}
