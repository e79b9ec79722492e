// The trail objects: each wanders in straight lines at 4, 8 or 12 px a step, picking a new
// direction and speed every 60 to 150 steps and bouncing off the room's edges axis by axis, and
// draws a trail of up to 16 points, 16 px wide, behind a filled circle. obj_trail1/2 keep their
// points in an array, obj_trail_ext1/2 in a grid; the 2s texture theirs with the zigzag sprite.
// obj_spawner makes one of the four, with a random colour and taper, wherever the player clicks.
#include "game/objects/effects/effects.h"

using namespace game;

namespace {
constexpr int32_t kZigzag = 186;
constexpr int32_t kTrail1 = 416, kTrail2 = 417, kTrailExt1 = 418, kTrailExt2 = 419;

// Picks a heading and a speed, then arms alarm 0 for the next change. An alarm fires once, so the
// Alarm 0 events must come back through here to keep the object wandering. irandom(90) includes
// 90, so a draw of 30 waits 90 steps and the longest wait is 150.
void Wander(const bdl::Ctx& c, CInstance* self) {
  SetOwn(self, V::direction, c.Call(F::random, bdl::Value(360.0)));
  SetOwn(self, V::speed, c.Call(F::choose, bdl::Value(4.0), bdl::Value(8.0), bdl::Value(12.0)));
  c.Call(F::alarm_set, bdl::Value(0.0), c.Call(F::irandom, bdl::Value(90.0)) + 60.0);
}

// Gives the draw events a colour and a taper to read even if nobody sets them later. obj_spawner
// overwrites both once Create has returned.
void TrailCreate(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  Wander(c, self);
  SetMy(self, V::slim, 0.0);
  SetMy(self, V::color, 0.0);
}

// Reverses only the axis on which the origin has left the room: at x = -3 with hspeed -8 the
// object turns to +8 and keeps its vspeed. Past a corner both axes flip. An origin exactly on an
// edge counts as inside. Setting hspeed or vspeed also updates the built-in speed and direction.
void Bounce(CInstance* self) {
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  if (x < 0.0 || x > Own(self, V::room_width)) SetOwn(self, V::hspeed, bdl::Value(0.0) - Own(self, V::hspeed));
  if (y < 0.0 || y > Own(self, V::room_height)) SetOwn(self, V::vspeed, bdl::Value(0.0) - Own(self, V::vspeed));
}

// The radius of 8 makes the circle as wide as the 16 px trail. The last argument asks for a filled
// shape, and the colour is whatever draw colour is current.
void Circle(CInstance* self, CInstance* other) {
  bdl::Ctx{self, other}.Call(F::draw_circle, Own(self, V::x), Own(self, V::y), bdl::Value(8.0), Bool(false));
}

// The array form hands its length and width, both 16, to the script at draw time, so it needs no
// setup, End Step or Destroy event. The circle is drawn last so that it covers the head of the
// trail.
void ArrayTrailDraw(CInstance* self, CInstance* other, const RValue& sprite) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_draw_trail, bdl::Value(16.0), bdl::Value(16.0), My(self, V::color), sprite, My(self, V::slim),
        bdl::Value(1.0));
  Circle(self, other);
}

// Only the width is passed here; the length of 16 goes to trail_calculate in End Step, so the two
// calls must be changed together to keep both kinds of trail alike.
void GridTrailDraw(CInstance* self, CInstance* other, const RValue& sprite) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_draw_trail_ext, bdl::Value(16.0), My(self, V::color), sprite, My(self, V::slim), bdl::Value(1.0));
  Circle(self, other);
}
}  // namespace

void bdl_Object_obj_trail1_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail1_Create_0");
  TrailCreate(self, other);
}
void bdl_Object_obj_trail2_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail2_Create_0");
  TrailCreate(self, other);
}
void bdl_Object_obj_trail_ext1_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext1_Create_0");
  TrailCreate(self, other);
  // The grid must exist before the first End Step adds to it or Draw reads it. Destroy pairs this
  // call with trail_destroy.
  bdl::Ctx{self, other}.Run(bdl_Script_trail_init);
}
void bdl_Object_obj_trail_ext2_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext2_Create_0");
  TrailCreate(self, other);
  bdl::Ctx{self, other}.Run(bdl_Script_trail_init);
}

void bdl_Object_obj_trail1_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail1_Alarm_0");
  Wander(bdl::Ctx{self, other}, self);
}
void bdl_Object_obj_trail2_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail2_Alarm_0");
  Wander(bdl::Ctx{self, other}, self);
}
void bdl_Object_obj_trail_ext1_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext1_Alarm_0");
  Wander(bdl::Ctx{self, other}, self);
}
void bdl_Object_obj_trail_ext2_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext2_Alarm_0");
  Wander(bdl::Ctx{self, other}, self);
}

// Other 0 is the Outside Room event, so Bounce is reached only once the instance has left the
// room.
void bdl_Object_obj_trail1_Other_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail1_Other_0");
  Bounce(self);
}
void bdl_Object_obj_trail2_Other_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail2_Other_0");
  Bounce(self);
}
void bdl_Object_obj_trail_ext1_Other_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext1_Other_0");
  Bounce(self);
}
void bdl_Object_obj_trail_ext2_Other_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext2_Other_0");
  Bounce(self);
}

// End Step runs after the built-in motion has moved the instance, so the trail is worked out from
// the position that this frame draws.
void bdl_Object_obj_trail_ext1_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext1_Step_2");
  bdl::Ctx{self, other}.Run(bdl_Script_trail_calculate, bdl::Value(16.0));
}
void bdl_Object_obj_trail_ext2_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext2_Step_2");
  bdl::Ctx{self, other}.Run(bdl_Script_trail_calculate, bdl::Value(16.0));
}

void bdl_Object_obj_trail1_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail1_Draw_0");
  // A sprite of -1 stands for no texture, leaving a plain coloured trail.
  ArrayTrailDraw(self, other, bdl::Value(-1.0));
}
void bdl_Object_obj_trail2_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail2_Draw_0");
  ArrayTrailDraw(self, other, Sprite(kZigzag));
}
void bdl_Object_obj_trail_ext1_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext1_Draw_0");
  GridTrailDraw(self, other, bdl::Value(-1.0));
}
void bdl_Object_obj_trail_ext2_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext2_Draw_0");
  GridTrailDraw(self, other, Sprite(kZigzag));
}

// A grid is not freed along with the instance that made it, so it has to be released here or each
// destroyed trail would leave one behind.
void bdl_Object_obj_trail_ext1_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext1_Destroy_0");
  bdl::Ctx{self, other}.Run(bdl_Script_trail_destroy);
}
void bdl_Object_obj_trail_ext2_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trail_ext2_Destroy_0");
  bdl::Ctx{self, other}.Run(bdl_Script_trail_destroy);
}

// A click anywhere makes one of the four trail objects at the mouse, then, as the new object,
// gives it a random colour (channels 0 to 254) and taper.
void bdl_Object_obj_spawner_Mouse_53(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawner_Mouse_53");
  const bdl::Ctx c{self, other};
  const bdl::Value object = c.Call(F::choose, Object(kTrail1), Object(kTrail2), Object(kTrailExt1), Object(kTrailExt2));
  // The new object's Create has already run when this returns, so the colour and taper set below
  // replace its zeros instead of being reset by them.
  const bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::mouse_x), Own(self, V::mouse_y), object);
  CInstance* trail = bdl::InstanceOf(self, other, made);
  // The calls below run with the new trail as self and the spawner as other.
  const bdl::Ctx t{trail, self};
  // random(255) stays below 255, so a draw of 254.9 floors to 254.
  const auto channel = [&] { return t.Call(F::floor, t.Call(F::random, bdl::Value(255.0))); };
  // Declared one after another, the three draws happen in the order r, g, b. Written as arguments
  // of one call, their order would be up to the compiler.
  const bdl::Value r = channel(), g = channel(), b = channel();
  SetMy(trail, V::color, t.Call(F::make_colour_rgb, r, g, b));
  SetMy(trail, V::slim, t.Call(F::choose, bdl::Value(1.0), bdl::Value(0.0)));
}

void bdl_Object_obj_spawner_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawner_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kText("click on the screen to create a random instance of a trail drawing object");
  // The converted text is both measured and drawn, so the box follows the string and the current
  // font.
  const bdl::Value text = c.Call(F::string_hash_to_newline, kText);
  c.Call(F::draw_set_colour, bdl::Value(0.0));
  // The box starts 2 px above and left of the text and ends where the text does: a text 200 px
  // wide runs from 10 to 210 in a box from 8 to 210.
  c.Call(F::draw_rectangle, bdl::Value(8.0), bdl::Value(8.0), c.Call(F::string_width, text) + 10.0,
         c.Call(F::string_height, text) + 10.0, Bool(false));
  c.Call(F::draw_set_colour, bdl::Value(double(0xFFFFFF)));
  c.Call(F::draw_text, bdl::Value(10.0), bdl::Value(10.0), text);
}
