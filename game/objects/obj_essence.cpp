// The essence pickup: drifts to the nearest player within 150 pixels, pulls other pickups toward
// itself, merges into the pickup with index 1, fades after its lifetime, and hands its essence
// to the nearest player on contact.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kEssenceSprite = 21;
}  // namespace

void bdl_Object_obj_essence_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_essence_Create_0");
  BDL_LINE(1);
  SetMy(self, V::essenceCount, 1.0);
  // Counted in steps; the count starts to drain only when this reaches 0.
  SetMy(self, V::life, 240.0);
  SetMy(self, V::moveSpeed, 1.0);
  SetMy(self, V::xRez, 0.0);
  SetMy(self, V::yRez, 0.0);
  SetMy(self, V::xRezRange, 10.0);
  SetMy(self, V::yRezRange, 10.0);
  SetMy(self, V::size, 0.75);
  SetMy(self, V::sprite, Sprite(kEssenceSprite));
  SetMy(self, V::imageTilt, 0.0);
  SetMy(self, V::color, 16777215.0);
  BDL_LINE(2);
  SetOwn(self, V::image_speed, 0.5);
  // The instance takes its scale, and so its collision mask, from the starting 0.75; Draw later
  // changes `size` alone, so a richer pickup looks bigger without touching from further away.
  SetOwn(self, V::image_xscale, My(self, V::size));
  SetOwn(self, V::image_yscale, My(self, V::size));
  SetOwn(self, V::sprite_index, Sprite(kEssenceSprite));
  SetOwn(self, V::image_index, 0.0);
}

void bdl_Object_obj_essence_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_essence_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value essence = Object(obj::kEssence);
  BDL_LINE(1);  // drawn to the nearest player within 150
  if (bdl::Truth(c.Call(F::instance_exists, Object(obj::kPlayerParent)))) {
    bdl::Value player = c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(obj::kPlayerParent));
    if (c.Call(F::distance_to_object, player) <= 150.0) {
      // From 1 the speed gains 0.1 a step near a player and reaches the cap of 4 after 30 steps.
      // Nothing here resets it, so a pickup that lost its player resumes at the speed it had.
      SetMy(self, V::moveSpeed, My(self, V::moveSpeed) + 0.1);
      SetMy(self, V::moveSpeed, c.Call(F::min, My(self, V::moveSpeed), bdl::Value(4.0)));
      // This sets speed and direction outright, replacing the motion gathered from other pickups'
      // pulls; the friction below still takes 0.25 off in the same step.
      c.Call(F::move_towards_point, Get(self, other, player, V::x), Get(self, other, player, V::y),
             My(self, V::moveSpeed));
    }
  }
  BDL_LINE(2);  // every pickup within 150 is pulled toward this one
  if (bdl::Truth(c.Call(F::instance_exists, essence))) {
    // Inside the block `self` is each pickup in turn and OtherTarget() is the one whose Step is
    // running. The running pickup is visited too, hence the id test.
    BDL_WITH(essence) {
      if (Own(self, V::id) != Get(self, other, OtherTarget(), V::id)) {
        bdl::Value distance = c.Call(F::distance_to_object, Get(self, other, OtherTarget(), V::id));
        if (distance <= 150.0) {
          bdl::Value direction = c.Call(F::point_direction, Own(self, V::x), Own(self, V::y),
                                        Get(self, other, OtherTarget(), V::x), Get(self, other, OtherTarget(), V::y));
          // The pull is 0.005 for each pixel short of 150: 0.75 at contact, 0.25 at 100 pixels
          // (what one step of friction removes) and 0 at 150. Pulls from several pickups add up as
          // vectors.
          bdl::Value strength = (150.0 - distance) * 0.05 * 0.1;
          c.Call(F::motion_add, direction, strength);
        }
      }
    }
  }
  BDL_LINE(3);  // friction
  SetOwn(self, V::speed, Own(self, V::speed) - 0.25);
  // Held at 0 because a negative speed would move the pickup backwards.
  SetOwn(self, V::speed, c.Call(F::max, bdl::Value(0.0), Own(self, V::speed)));
  BDL_LINE(4);  // merge into the pickup with index 1
  if (bdl::Truth(c.Call(F::instance_exists, essence))) {
    bdl::Value e = c.Call(F::instance_find, essence, bdl::Value(1.0));
    // The strict id order keeps a pickup from merging into itself and lets only the lower id of a
    // pair give way, so two pickups can't both vanish into each other.
    if (c.Call(F::distance_to_object, e) <= 40.0 && Get(self, other, e, V::id) > Own(self, V::id)) {
      SetOn(self, other, e, V::essenceCount, GetOn(self, other, e, V::essenceCount) + My(self, V::essenceCount));
      c.Call(F::instance_destroy);
    }
  }
  BDL_LINE(5);  // lifetime
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::life) <= 0.0) {
    // Past its lifetime the pickup loses 0.2 a step, so a count of 1 lasts about five steps more
    // and a count of 10 about fifty.
    SetMy(self, V::essenceCount, My(self, V::essenceCount) - 0.2);
    if (My(self, V::essenceCount) <= 0.0) c.Call(F::instance_destroy);
  }
}

void bdl_Object_obj_essence_Collision_obj_essence(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_essence_Collision_obj_essence");
  const bdl::Ctx c{self, other};
  const bdl::Value essence = Object(obj::kEssence);
  BDL_LINE(1);
  if (bdl::Truth(c.Call(F::instance_exists, essence)))
    SetMy(self, V::s, c.Call(F::instance_find, essence, bdl::Value(1.0)));
  BDL_LINE(2);
  bdl::Value s = My(self, V::s);
  // As in Step, only a pickup with a lower id than `s` acts, so the pair is not merged twice.
  if (bdl::Truth(c.Call(F::instance_exists, s)) && Get(self, other, s, V::id) > Own(self, V::id)) {
    bdl::Value total = GetOn(self, other, s, V::essenceCount) + My(self, V::essenceCount);
    // Unlike the merge in Step, this makes a new pickup, whose Create gives it a full 240-step
    // life and a count of 1. The total must therefore be written after the creation: 2 and 3 leave
    // one pickup of 5.
    bdl::Value merged = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), essence);
    SetMy(self, V::essence, merged);
    SetOn(self, other, merged, V::essenceCount, total);
    BDL_WITH(s) { c.Call(F::instance_destroy); }
    c.Call(F::instance_destroy);
  }
}

void bdl_Object_obj_essence_Collision_obj_playerParent(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_essence_Collision_obj_playerParent");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Truth(c.Call(F::instance_exists, Object(obj::kPlayerParent))))
    SetMy(self, V::a, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(obj::kPlayerParent)));
  BDL_LINE(2);
  bdl::Value player = My(self, V::a);
  // The whole remaining count is paid, fractions included if the pickup was already draining.
  SetOn(self, other, player, V::essenceObtained,
        GetOn(self, other, player, V::essenceObtained) + My(self, V::essenceCount));
  BDL_LINE(3);
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_essence_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_essence_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // The jitter is added only to the drawn position, so movement and collisions don't feel it.
  c.Call(F::draw_sprite_ext, My(self, V::sprite), Own(self, V::image_index), Own(self, V::x) + My(self, V::xRez),
         Own(self, V::y) + My(self, V::yRez), My(self, V::size), My(self, V::size), My(self, V::imageTilt),
         My(self, V::color), bdl::Value(0.8));
  BDL_LINE(2);  // jitter
  bdl::Value rx = c.Call(F::irandom_range, bdl::Value(-1.0), bdl::Value(1.0));
  bdl::Value ry = c.Call(F::irandom_range, bdl::Value(-1.0), bdl::Value(1.0));
  // Each draw shifts the offset by -0.1, 0 or 0.1, a slow random walk rather than a shake.
  SetMy(self, V::xRez, My(self, V::xRez) + rx / 10.0);
  SetMy(self, V::yRez, My(self, V::yRez) + ry / 10.0);
  BDL_LINE(3);
  // Both offsets are held within their range on either side: 10.1 goes back to 10, -10.1 to -10.
  const V kRez[2][2] = {{V::xRez, V::xRezRange}, {V::yRez, V::yRezRange}};
  for (const auto& pair : kRez) {
    bdl::Value range = My(self, pair[1]);
    if (My(self, pair[0]) > range) SetMy(self, pair[0], range);
    bdl::Value low = 0.0 - range;
    if (My(self, pair[0]) < low) SetMy(self, pair[0], low);
  }
  BDL_LINE(4);
  // Used from the next draw on: a count of 1 gives 0.85, 10 gives 1.3, and the cap of 15 is met at
  // 284.
  SetMy(self, V::size, 0.8 + My(self, V::essenceCount) * 0.05);
  if (My(self, V::size) >= 15.0) SetMy(self, V::size, 15.0);
}
