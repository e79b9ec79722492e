// The shop's save, load and delete buttons and the "saved" pop-up. Save writes the active
// profile's unlocks file and then its run save, shows the pop-up above the button, says "Progress saved." on the
// menus' notice line and restarts the room; when either file could not be written it shows no
// pop-up and restarts nothing, but says so in red on the notice line (the previous save stays as
// it was). The notice line stands apart from the cards and stays its four seconds wherever the
// cursor goes (menu_notice.h); load reads
// the run save back and goes to the main shop, and the notice that a new run would replace the
// saved one is drawn by it and goes with it; delete, after a question, writes the profile's
// unlocks file fresh, reads it back into the game and deletes its run save. The file names are
// fixed when a button is created.
#include "game/objects/profile/profile_objects.h"
#include "game/scripts/profile/menu_notice.h"

using namespace game;
using namespace game::profile;

void bdl_Object_obj_savegame_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_savegame_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::profile, GetGlobal(V::globalprofile));
  SetMy(self, V::name, FileName(c, GetGlobal(V::globalprofile), UnlocksSuffix()));
  SetMy(self, V::saveName, FileName(c, GetGlobal(V::globalprofile), SaveSuffix()));
  c.Run(bdl_Script_scr_shopSizeIni);
}

namespace {
constexpr int32_t kSavedSprite = 316;
constexpr double kSavedGap = 4;  // pixels between the button's top and the full-grown pop-up

// Where the "Saved!" pop-up starts: above the button, its lower edge at full size kSavedGap over
// the button's top, so that from there it only rises away from the button's word.
double SavedPopupStart(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value popup = Sprite(kSavedSprite);
  const double below = c.Call(F::sprite_get_height, popup).AsReal() - c.Call(F::sprite_get_yoffset, popup).AsReal();
  return Own(self, V::bbox_top).AsReal() - kSavedGap - below;
}
}  // namespace

void bdl_Object_obj_savegame_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_savegame_Step_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kSaved("Progress saved."),
      kFailed("Could not save! The save folder cannot be written.#The last save is kept.");
  BDL_LINE(1);
  if (!menu::Pressed(self, other)) return;
  BDL_LINE(2);
  c.Call(F::audio_play_sound, Sound(kButtonSound), bdl::Value(1.0), Bool(false));
  const bool unlocksSaved = bdl::Truth(c.Run(bdl_Script_scr_unlocks_save));
  const bool runSaved = bdl::Truth(c.Run(bdl_Script_scr_save_game));
  if (!unlocksSaved || !runSaved) {
    ShowNotice(kFailed, kNoticeRed);
    return;
  }
  ShowNotice(kSaved, kNoticeGreen);
  SetGlobal(V::runReplaceTold, true);  // the saved run is now this one: nothing is replaced
  c.Run(bdl_Script_instance_create, Own(self, V::x), bdl::Value(SavedPopupStart(self, other)), Object(kSavedObject));
  c.Call(F::room_restart);
}

void bdl_Object_obj_savegame_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_savegame_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kText("Save Your Progress");
  BDL_LINE(1);
  c.Run(bdl_Script_scr_shop_shadow);
  BDL_LINE(2);
  // The hover text stands once, at the shop's description place with every other card's: a second
  // copy above the button would stand where the "Saved!" pop-up rises.
  const bool hovered = menu::Hovered(self, other);
  if (hovered) c.Run(bdl_Script_scr_shopMessage, kText, bdl::Value(1.0), bdl::Value());
  BDL_LINE(3);
  SetOwn(self, V::image_index, hovered ? 1.0 : 0.0);
  c.Call(F::draw_self);
}

void bdl_Object_obj_loadgame_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_loadgame_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::saveName, FileName(c, GetGlobal(V::globalprofile), SaveSuffix()));
  SetOwn(self, V::image_speed, 0.0);
  c.Run(bdl_Script_scr_shopSizeIni);
}

void bdl_Object_obj_loadgame_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_loadgame_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (!menu::Hovered(self, other)) {
    SetOwn(self, V::image_index, 0.0);
    return;
  }
  c.Run(bdl_Script_scr_shopbuttons);
  if (bdl::Truth(My(self, V::buy)) && bdl::Truth(c.Run(bdl_Script_scr_load_game))) {
    ForgetReplacedSave();
    c.Call(F::room_goto, RoomRef(room::kShop));
  }
  SetOwn(self, V::image_index, 1.0);
}

// The notice that a new run will replace the saved one is the load button's: it shows only where
// the button stands to bring that run back (the menu cursor draws every other notice).
void bdl_Object_obj_loadgame_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_loadgame_Draw_0");
  menu::ShadowAndSelf(self, other);
  if (ReplacedSaveNoticeShowing()) DrawNotice(self, other);
}

void bdl_Object_obj_deletegame_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deletegame_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::profile, GetGlobal(V::globalprofile));
  c.Run(bdl_Script_scr_shopSizeIni);
}

// Only a left mouse press on the button asks; the pad cannot delete.
void bdl_Object_obj_deletegame_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deletegame_Mouse_4");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kAsk("Are you sure you want to delete progress for "), kMark(" ?");
  BDL_LINE(1);
  c.Call(F::audio_play_sound, Sound(kButtonSound), bdl::Value(1.0), Bool(false));
  SetMy(self, V::name, FileName(c, My(self, V::profile), UnlocksSuffix()));
  BDL_LINE(2);
  const bdl::Value question = kAsk + c.Call(F::string, GetGlobal(V::globalusername)) + kMark;
  if (bdl::Truth(c.Call(F::show_question, question))) {
    BDL_LINE(3);
    c.Run(bdl_Script_scr_unlocks_save_initialize);
    // The game goes on with the reset profile: its unlocks, feats and lifetime counts are read
    // back from the fresh file, so that no later save (the save button, the shop's autosave)
    // writes the deleted progress into it again.
    c.Run(bdl_Script_scr_unlocks_save_load);
    DeleteRunSave(c, My(self, V::profile));
    c.Call(F::room_restart);
  }
}

void bdl_Object_obj_deletegame_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deletegame_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_scr_shop_shadow);
  menu::HoverFrame(self, other);
  c.Call(F::draw_self);
}

// The pop-up grows for 10 steps, rises half a pixel a step, fades from its tenth step and is gone
// after 60. It is persistent, so it shows over the restarted room.
void bdl_Object_obj_saved_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_saved_Create_0");
  BDL_LINE(1);
  SetMy(self, V::life, 60.0);
  SetMy(self, V::color, 16777215.0);
  SetMy(self, V::sizetimer, 10.0);
  SetOwn(self, V::image_alpha, 1.0);
  SetOwn(self, V::image_xscale, 0.0);
  SetOwn(self, V::image_yscale, 0.0);
  SetOwn(self, V::depth, -100000.0);
}

void bdl_Object_obj_saved_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_saved_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::y, Own(self, V::y) - 0.5);
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 50.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.02);
  if (My(self, V::sizetimer) > 0.0) {
    SubMy(self, V::sizetimer, 1.0);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + 0.1);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + 0.1);
  }
  BDL_LINE(2);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_saved_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_saved_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), bdl::Value(0.0), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), My(self, V::color),
         Own(self, V::image_alpha));
}
