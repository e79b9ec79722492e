// Creation code that several rooms share word for word.
#pragma once
#include "game/common/access.h"
#include "game/scripts/defense/base_editing.h"
#include "game/scripts/scripts.h"

namespace game {

// The survival arenas: the train state restarts, the arena music starts, in mech mode
// background slot 0 shows the mech arena, the base's pieces stand where the players last put
// them, and in edit mode the view holds the base with the buttons out of it.
inline void ArenaStart(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  constexpr int32_t kMechBackground = 2;
  BDL_EVENT("arena start");
  BDL_LINE(1);
  SetGlobal(V::traincomp, false);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_music);
  BDL_LINE(3);
  if (GetGlobal(V::mechmode) == Bool(true))
    c.Run(bdl_Script___background_set, bdl::Value(2.0), bdl::Value(0.0), AssetRef(kMechBackground, REFTYPE_BACKGROUND));
  BDL_LINE(4);
  defense::RestorePlaces(self, other);
  BDL_LINE(5);
  if (bdl::Truth(GetGlobal(V::edit))) defense::OpenForEditing(self, other);
}

// The boss rooms: every sound stops and, unless muted, the boss music loops.
inline void BossMusic(CInstance* self, CInstance* other) {
  BDL_EVENT("boss music");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::audio_stop_all);
  BDL_LINE(2);
  if (!bdl::Truth(GetGlobal(V::mute)))
    c.Call(F::audio_play_sound, Sound(snd::kBossMusic), bdl::Value(10.0), Bool(true));
}

// The title, player-count and game-over rooms: no grenades, and the one pause controller.
inline void MenuRoomStart(CInstance* self, CInstance* other) {
  BDL_EVENT("menu room start");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  for (V grenades : {V::p1grenades, V::p2grenades, V::p3grenades, V::p4grenades}) SetGlobal(grenades, 0.0);
  BDL_LINE(2);
  // The room's code has no position of its own: the controller (drawn on the GUI layer) goes to
  // the room's origin.
  if (!bdl::Truth(c.Call(F::instance_exists, Object(obj::kPauseGameBetter)))) {
    c.Run(bdl_Script_instance_create, bdl::Value(0.0), bdl::Value(0.0), Object(obj::kPauseGameBetter));
  }
}

// A placed room-entry transition that grows from nothing instead of ending on its first frame.
inline void StartTransition(CInstance* self) {
  SetMy(self, V::scale, 0.0);
  SetMy(self, V::fadeout, false);
}

// The button of the credits, achievements and bonus pages is the title's button that opened the
// page; on the page it leads back, and reads "Back" as the controls page's button does. The
// credits button shows a lighter second frame while hovered, so its face has two.
inline constexpr int32_t kBackFace = 890, kBackFaceWithHover = 949;
inline void ShowsBack(CInstance* self, int32_t face) { SetOwn(self, V::sprite_index, Sprite(face)); }

// A menu room's front-most item.
inline void InFront(CInstance* self, CInstance* other) { SetOwn(self, V::depth, -1000.0); }

// The walls that keep the cursors of a menu room inside it: one wall block stretched along each
// edge, just outside the room.
inline void MenuWallAlong(CInstance* self, CInstance* other, bool horizontal) {
  SetOwn(self, V::image_xscale, horizontal ? 42.0 : 1.0);
  SetOwn(self, V::image_yscale, horizontal ? 1.0 : 24.0);
}

}  // namespace game
