// rm_shop's creation code: the price factor of the shop buttons, from the difficulty; with
// autosave on, the run is saved, or, on a new run's first visit, the notice line says that the
// profile's saved run will be replaced. Edit mode ends here: it belongs to the arena that Edit
// Base opened, and a fight reached from the shop (a boss contract, the next round) is played.
#include "game/rooms/room_code.h"
#include "game/scripts/profile/profile_files.h"

using namespace game;

void bdl_Room_rm_shop_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Room_rm_shop_Create");
  BDL_LINE(1);
  SetGlobal(V::shopmodifier, 0.4 * (1.0 * (GetGlobal(V::difficulty) / 2.0)));
  SetGlobal(V::edit, false);
  BDL_LINE(2);
  profile::AutoSaveRun(self, other);
  profile::TellOfReplacedSave(self, other);
}

// Its placed instances' creation code, by placement after the camera: the depths of the cards and
// the stand (in front of everything, with the coins it sends), then the room-entry transition.
void bdl_RoomCC_rm_shop_1_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_1_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -3.0);
}

void bdl_RoomCC_rm_shop_2_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_2_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -4.0);
}

void bdl_RoomCC_rm_shop_3_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_3_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -2.0);
}

void bdl_RoomCC_rm_shop_4_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_4_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -2.0);
}

void bdl_RoomCC_rm_shop_5_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_5_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -1.0);
}

void bdl_RoomCC_rm_shop_6_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_6_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -1.0);
}

void bdl_RoomCC_rm_shop_7_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_7_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -1.0);
}

void bdl_RoomCC_rm_shop_8_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_8_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -2.0);
}

void bdl_RoomCC_rm_shop_9_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_9_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -5.0);
}

void bdl_RoomCC_rm_shop_10_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_10_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -4.0);
}

void bdl_RoomCC_rm_shop_11_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_11_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -5.0);
}

void bdl_RoomCC_rm_shop_12_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_12_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -3.0);
}

void bdl_RoomCC_rm_shop_13_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_13_Create");
  BDL_LINE(1);
  InFront(self, other);
}

void bdl_RoomCC_rm_shop_14_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_14_Create");
  BDL_LINE(1);
  SetOwn(self, V::depth, -4.0);
}

void bdl_RoomCC_rm_shop_15_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_shop_15_Create");
  BDL_LINE(1);
  StartTransition(self);
}
