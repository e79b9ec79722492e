// The caster's bubble. For its life it sits on the player nearest to where it
// was made (the caster) and stays where that player was once gone; every enemy,
// enemy arrow, cannonball or grenade touching it makes it drop a shield hit-box
// at its own position in every step of the touch (the enemies take the hit-box's
// damage in their own event; the touching shots go on unhindered), while a car
// makes nothing. It draws no sprite of its own: a rising ring on its first Draw
// and every 21st after, and a bar of its remaining life.
#include "game/objects/class_attacks/bubble.h"
#include "game/scripts/scripts.h"

using namespace game;
using namespace game::bubble;

namespace {
constexpr int32_t kBubbleHitbox = 44;
constexpr double kBubbleDefaultLife = 600, kBubbleRingEvery = 20;

// The contact gate: open while cooldown is 0 or less; dfcd, which it is reset to, is 0, so every
// touching instance drops a hit-box in every step it touches.
void BubbleTouch(CInstance* self, CInstance* other, bool dropsHitbox) {
  const bdl::Ctx c{self, other};
  if (!(My(self, V::cooldown) <= 0.0)) return;
  if (dropsHitbox) {
    SetMy(self, V::f, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kBubbleHitbox)));
    const bdl::Value f = My(self, V::f);
    Set(self, other, f, V::image_xscale, 1.0);
    Set(self, other, f, V::image_yscale, 1.0);
    SetOn(self, other, f, V::damage, My(self, V::damage));
    // The owner's mark, so that in team attack the caster is not hurt by the bubble's own hits.
    SetOn(self, other, f, V::playerid, My(self, V::playerid));
  }
  SetMy(self, V::cooldown, My(self, V::dfcd));
}
}  // namespace

void bdl_Object_obj_bubbleshield_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bubbleshield_Create_0");
  const bdl::Ctx c{self, other};
  for (V gate : {V::dfcd, V::anCD, V::cooldown}) SetMy(self, gate, 0.0);
  SetMy(self, V::damage, 1.0);
  SetOwn(self, V::image_xscale, 0.95);
  SetOwn(self, V::image_yscale, 0.95);
  SetMy(self, V::perktime, kBubbleDefaultLife);
  BDL_LINE(2);
  SetMy(self, V::target, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(obj::kParent)));
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::maxlife, My(self, V::perktime));
  SetMy(self, V::life, My(self, V::maxlife));
}

void bdl_Object_obj_bubbleshield_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bubbleshield_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  // Destroying does not end the event: the bubble still follows its target this step.
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(2);
  const bdl::Value target = My(self, V::target);
  if (bdl::Truth(c.Call(F::instance_exists, target))) {
    SetOwn(self, V::x, Get(self, other, target, V::x));
    SetOwn(self, V::y, Get(self, other, target, V::y));
  }
}

void bdl_Object_obj_bubbleshield_Collision_obj_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bubbleshield_Collision_obj_arrow");
  BubbleTouch(self, other, true);
}

void bdl_Object_obj_bubbleshield_Collision_obj_cannonball(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bubbleshield_Collision_obj_cannonball");
  BubbleTouch(self, other, true);
}

void bdl_Object_obj_bubbleshield_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bubbleshield_Collision_obj_enemy");
  BubbleTouch(self, other, true);
}

void bdl_Object_obj_bubbleshield_Collision_obj_grenade(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bubbleshield_Collision_obj_grenade");
  BubbleTouch(self, other, true);
}

void bdl_Object_obj_bubbleshield_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bubbleshield_Collision_obj_spawned_car");
  BubbleTouch(self, other, false);
}

void bdl_Object_obj_bubbleshield_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bubbleshield_Draw_0");
  const bdl::Ctx c{self, other};
  if (My(self, V::anCD) <= 0.0) {
    c.Run(bdl_Script_scr_mageShieldAn);
    SetMy(self, V::anCD, kBubbleRingEvery);
  } else {
    SubMy(self, V::anCD, 1.0);
  }
  BDL_LINE(2);
  BubbleBar(self, other, My(self, V::life) / My(self, V::maxlife) * 100.0);
}
