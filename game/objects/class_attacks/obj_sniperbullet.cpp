// The sniper-bullet type: a long, fast streak whose look and speed follow the
// attack level from its first step on and which passes through as many enemy
// contacts as the pierce and attack levels give. It lives 360 steps. The rifle's
// bullets are its children, with events of their own; the enemies' and players'
// collision events with this type apply to them all and take their damage from
// the bullet nearest to them.
#include "game/objects/class_attacks/sniper_bullets.h"

using namespace game;
using namespace game::sniper_bullet;

void bdl_Object_obj_sniperbullet_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sniperbullet_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, 360.0);
  SniperPierce(self);
  SetOwn(self, V::speed, 50.0);
  SniperShotSound(self, other);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::playshootsound, true);
  BDL_LINE(2);
  // The type names no damage or homing of its own: it starts with the rifle's damage for the
  // attack level and does not home, so that the contacts always find a number to read.
  c.Run(bdl_Script_scr_sniper_damage);
  SetMy(self, V::home, false);
  BDL_LINE(3);
  // The shared start adds the pierce level once more and plays the shot again.
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), My(self, V::pierce), Own(self, V::image_xscale), Own(self, V::image_yscale),
        My(self, V::playshootsound));
}

void bdl_Object_obj_sniperbullet_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sniperbullet_Step_0");
  struct Look {
    int32_t sprite;
    double xscale, yscale, speed;
  };
  static const Look kLooks[4] = {{560, 40, 2, 40}, {562, 50, 1, 50}, {563, 60, 1, 60}, {564, 70, 1, 70}};
  const int band = SniperBand();
  if (band >= 0) {
    const Look& look = kLooks[band];
    SetOwn(self, V::sprite_index, Sprite(look.sprite));
    SetOwn(self, V::image_xscale, look.xscale);
    SetOwn(self, V::image_yscale, look.yscale);
    SetOwn(self, V::speed, look.speed);
  }
  BDL_LINE(2);
  SniperAge(self, other, 1.0);
}

void bdl_Object_obj_sniperbullet_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sniperbullet_Collision_obj_enemy");
  SniperContact(self, other);
}
