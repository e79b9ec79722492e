// The delete-profile button beside each profile card. Hovered, it warns that deleting cannot be
// undone; activated, it asks whether to delete the nearest card's profile and on yes writes that
// slot's unlocks file fresh ("New Profile"), deletes the slot's saved run and restarts the game.
#include "game/objects/profile/profile_objects.h"

using namespace game;
using namespace game::profile;

void bdl_Object_obj_delete_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_delete_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::profile, 1.0);
  SetMy(self, V::name, FileName(c, My(self, V::profile), UnlocksSuffix()));
  SetMy(self, V::username, NewProfile());
}

void bdl_Object_obj_delete_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_delete_Step_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kAsk("DELETE PROGRESS? Are you sure you want to delete the save file for "),
      kMark("?");
  BDL_LINE(1);
  SetMy(self, V::name, FileName(c, My(self, V::profile), UnlocksSuffix()));
  BDL_LINE(2);
  if (bdl::Truth(c.Call(F::instance_exists, Object(kCardObject)))) {
    const bdl::Value card = c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(kCardObject));
    SetMy(self, V::username, GetOn(self, other, card, V::username));
  }
  BDL_LINE(3);
  if (!menu::Pressed(self, other)) return;
  SetMy(self, V::name, FileName(c, My(self, V::profile), UnlocksSuffix()));
  const bdl::Value question = kAsk + c.Call(F::string, My(self, V::username)) + kMark;
  if (bdl::Truth(c.Call(F::show_question, question))) {
    BDL_LINE(4);
    c.Run(bdl_Script_scr_unlocks_save_initialize);
    DeleteRunSave(c, My(self, V::profile));
    c.Call(F::game_restart);
  }
}

void bdl_Object_obj_delete_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_delete_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kWarning("Delete Profile?# CAN NOT# BE UNDONE!");
  BDL_LINE(1);
  if (NameEntryOpen(c)) {
    SetOwn(self, V::sprite_index, -1.0);
  } else {
    SetOwn(self, V::sprite_index, Sprite(kDeleteSprite));
    c.Run(bdl_Script_scr_shop_shadow);
    c.Call(F::draw_sprite_ext, Sprite(kDeleteSprite), bdl::Value(0.0), Own(self, V::x), Own(self, V::y),
           Own(self, V::image_xscale), Own(self, V::image_yscale), bdl::Value(0.0), bdl::Value(16777215.0),
           bdl::Value(1.0));
  }
  BDL_LINE(2);
  if (menu::Hovered(self, other))
    c.Run(bdl_Script_scr_outline_text, Own(self, V::x) - 25.0, Own(self, V::y) - 65.0, kWarning);
}
