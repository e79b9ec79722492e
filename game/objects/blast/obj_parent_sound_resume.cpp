// The players' Room End and Clean Up: a Rodez whose special paused every sound
// and who leaves the room (or is removed) before the blast resumes it, so no
// room starts with all sound, music included, still paused.
#include "game/scripts/blast/blast.h"

using namespace game;

namespace {
void ResumeDetonationPause(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(My(self, V::detpaused))) return;
  c.Call(F::audio_resume_all);
  SetMy(self, V::detpaused, false);
}
}  // namespace

void bdl_Object_obj_parent_Other_5(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Other_5");
  ResumeDetonationPause(self, other);
}

void bdl_Object_obj_parent_CleanUp_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_CleanUp_0");
  ResumeDetonationPause(self, other);
}
