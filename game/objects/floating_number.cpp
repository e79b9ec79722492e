/*
 * Runs a floating number from creation to removal, for whichever object a Kind names. Create fills
 * the instance variables through which the other functions communicate, so it has to come first.
 * Step then ages the number and moves and sizes it along an animation curve, Merge replaces two
 * close numbers with one holding their sum, and Draw prints the result. BeginStep removes the
 * number as soon as its kind's option is off.
 */
#include "game/objects/floating_number.h"

#include "game/scripts/scripts.h"

namespace game::number {

namespace {

constexpr int32_t kNumberCurve = 1;

// The value of the curve's channel at the number's curve position, fetched anew for each use.
bdl::Value Channel(CInstance* self, CInstance* other, const RValue& name) {
  const bdl::Ctx c{self, other};
  const bdl::Value curve = c.Call(F::animcurve_get, My(self, V::curveAsset));
  const bdl::Value channel = c.Call(F::animcurve_get_channel, curve, name);
  return c.Call(F::animcurve_channel_evaluate, channel, My(self, V::curvePosition));
}

}  // namespace

void Create(CInstance* self) {
  SetMy(self, V::life, 120.0);
  SetMy(self, V::damage, 0.0);
  SetMy(self, V::color1, 0.0);
  SetMy(self, V::fromheal, false);
  SetMy(self, V::isxp, false);
  SetMy(self, V::initsize, 0.05);
  SetOwn(self, V::image_xscale, bdl::Value(1.5));
  SetOwn(self, V::image_yscale, bdl::Value(1.5));
  // Copies the scale just set, 1.5, as the base to which Step adds the curve, so it must follow
  // that assignment.
  SetMy(self, V::sizeStart, Own(self, V::image_xscale));
  SetOwn(self, V::depth, bdl::Value(-100000.0));
  SetMy(self, V::curveAsset, AssetRef(kNumberCurve, REFTYPE_ANIMCURVE));
  SetMy(self, V::curvePosition, 0.0);
  // The curve position reaches 1 after 60 steps, half of the 120-step life.
  SetMy(self, V::curveSpeed, 1.0 / 60.0);
  SetMy(self, V::hasAnimation, true);
}

void BeginStep(CInstance* self, CInstance* other, const Kind& kind) {
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(GetGlobal(kind.option))) c.Call(F::instance_destroy);
}

void Step(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kChannelX("x"), kChannelY("y"), kChannelSize("Size");
  SetMy(self, V::life, My(self, V::life) - 1.0);
  SetMy(self, V::curvePosition, My(self, V::curvePosition) + My(self, V::curveSpeed));
  if (bdl::Truth(My(self, V::hasAnimation))) {
    // The curve gives an offset from the starting point, not a movement to add up, so the number's
    // path does not drift.
    SetOwn(self, V::x, Own(self, V::xstart) + Channel(self, other, kChannelX));
    SetOwn(self, V::y, Own(self, V::ystart) + Channel(self, other, kChannelY));
  }
  SetOwn(self, V::image_xscale, My(self, V::sizeStart) + Channel(self, other, kChannelSize));
  // A curve value below -1.5 would make the scale negative and mirror the text; it is held at 0.
  for (V scale : {V::image_xscale, V::image_yscale})
    if (Own(self, scale) <= 0.0) SetOwn(self, scale, 0.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void Merge(CInstance* self, CInstance* other, const Kind& kind, bool endStep) {
  const bdl::Ctx c{self, other};
  const bdl::Value object = Object(kind.object);
  // instance_find counts from 0, so this is the second instance of the object; with fewer than two
  // there is none and the exists test ends the merge.
  SetMy(self, V::s, c.Call(F::instance_find, object, bdl::Value(1.0)));
  const bdl::Value s = My(self, V::s);
  if (!bdl::Truth(c.Call(F::instance_exists, s))) return;
  // Only the instance with the lower id goes on, so a pair merges once and a number never merges
  // with itself.
  if (!(Get(self, other, s, V::id) > Own(self, V::id))) return;
  if (endStep && bdl::Truth(My(self, V::isxp))) return;
  if (!(c.Call(F::distance_to_object, s) <= 60.0)) return;
  // The sum is taken while both numbers still exist: 12 and 30 leave a single 42.
  const bdl::Value sum = GetOn(self, other, s, V::damage) + My(self, V::damage);
  bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), object);
  SetMy(self, V::damageDisp, made);
  SetOn(self, other, made, V::damage, sum);
  // The new number starts a full life at this one's position and stays there, though Step still
  // applies the size curve.
  SetOn(self, other, made, V::hasAnimation, Bool(false));
  BDL_WITH(s) { c.Call(F::instance_destroy); }
  c.Call(F::instance_destroy);
}

void Draw(CInstance* self, CInstance* other, const RValue& fill) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::color2, fill);
  c.Run(bdl_Script_scr_outline_text_size_dd, Own(self, V::x), Own(self, V::y), c.Call(F::string, My(self, V::damage)),
        Own(self, V::image_xscale), My(self, V::color1), My(self, V::color2));
}

}  // namespace game::number
