// obj_camAnchor: puts the camera on itself with the follow set-up a player gets (following,
// automatic zoom, a 1280 x 720 view).
#include "game/scripts/scripts.h"

void bdl_Object_obj_camAnchor_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_camAnchor_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_scr_objectCam);
}
