#include "game/objects/floating_number.h"

#include "game/scripts/scripts.h"

namespace game::number {

namespace {

constexpr int32_t kNumberCurve = 1;

// The value of the curve's channel at the number's curve position, fetched anew for each use.
bdl::Value Channel(CInstance* self, CInstance* other, const RValue& name) {
  const bdl::Value curve = Call(F::animcurve_get, self, other, My(self, V::curveAsset));
  const bdl::Value channel = Call(F::animcurve_get_channel, self, other, curve, name);
  return Call(F::animcurve_channel_evaluate, self, other, channel, My(self, V::curvePosition));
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
  SetMy(self, V::sizeStart, Own(self, V::image_xscale));
  SetOwn(self, V::depth, bdl::Value(-100000.0));
  SetMy(self, V::curveAsset, AssetRef(kNumberCurve, REFTYPE_ANIMCURVE));
  SetMy(self, V::curvePosition, 0.0);
  SetMy(self, V::curveSpeed, 1.0 / 60.0);
  SetMy(self, V::hasAnimation, true);
}

void BeginStep(CInstance* self, CInstance* other, const Kind& kind) {
  if (!bdl::Truth(GetGlobal(kind.option))) Call(F::instance_destroy, self, other);
}

void Step(CInstance* self, CInstance* other) {
  static const bdl::ConstString kChannelX("x"), kChannelY("y"), kChannelSize("Size");
  SetMy(self, V::life, bdl::Sub(My(self, V::life), 1.0));
  SetMy(self, V::curvePosition, bdl::Add(My(self, V::curvePosition), My(self, V::curveSpeed)));
  if (bdl::Truth(My(self, V::hasAnimation))) {
    SetOwn(self, V::x, bdl::Add(Own(self, V::xstart), Channel(self, other, kChannelX)));
    SetOwn(self, V::y, bdl::Add(Own(self, V::ystart), Channel(self, other, kChannelY)));
  }
  SetOwn(self, V::image_xscale, bdl::Add(My(self, V::sizeStart), Channel(self, other, kChannelSize)));
  for (V scale : {V::image_xscale, V::image_yscale})
    if (bdl::LessEq(Own(self, scale), 0.0)) SetOwn(self, scale, 0.0);
  if (bdl::LessEq(My(self, V::life), 0.0)) Call(F::instance_destroy, self, other);
}

void Merge(CInstance* self, CInstance* other, const Kind& kind, bool endStep) {
  const bdl::Value object = Object(kind.object);
  SetMy(self, V::s, Call(F::instance_find, self, other, object, bdl::Value(1.0)));
  const bdl::Value s = My(self, V::s);
  if (!bdl::Truth(Call(F::instance_exists, self, other, s))) return;
  if (!bdl::Greater(Get(self, other, s, V::id), Own(self, V::id))) return;
  if (endStep && bdl::Truth(My(self, V::isxp))) return;
  if (!bdl::LessEq(Call(F::distance_to_object, self, other, s), 60.0)) return;
  const bdl::Value sum = bdl::Add(GetOn(self, other, s, V::damage), My(self, V::damage));
  bdl::Value made;
  bdl::CallScript(bdl_Script_instance_create, self, other, made, Own(self, V::x), Own(self, V::y), object);
  SetMy(self, V::damageDisp, made);
  SetOn(self, other, made, V::damage, sum);
  SetOn(self, other, made, V::hasAnimation, Bool(false));
  BDL_WITH(s) { Call(F::instance_destroy, self, other); }
  Call(F::instance_destroy, self, other);
}

void Draw(CInstance* self, CInstance* other, const RValue& fill) {
  SetMy(self, V::color2, fill);
  bdl::Value ignored;
  bdl::CallScript(bdl_Script_scr_outline_text_size_dd, self, other, ignored, Own(self, V::x), Own(self, V::y),
                  Call(F::string, self, other, My(self, V::damage)), Own(self, V::image_xscale), My(self, V::color1),
                  My(self, V::color2));
}

}  // namespace game::number
