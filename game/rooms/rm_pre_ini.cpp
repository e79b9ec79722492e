// rm_pre_ini's creation code: the version texts, then on to the next room.
#include "game/names.h"

using namespace game;

void bdl_Room_rm_pre_ini_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Room_rm_pre_ini_Create");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kNumber("1.4.56");
  static const bdl::ConstString kSuffix(" BETA 2023 Early Access");
  BDL_LINE(1);
  SetGlobal(V::versionNumber, kNumber);
  BDL_LINE(2);
  SetGlobal(V::version, c.Call(F::string, GetGlobal(V::versionNumber) + kSuffix));
  BDL_LINE(3);
  c.Call(F::room_goto_next);
}
