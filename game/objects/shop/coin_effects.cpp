// The coins the merchant's stand sends when money or gold changes: each follows the four channels
// of its curve ("x" and "y" in pixels from where it started, "Size" as its scale, "SizeFluctuate"
// as a factor on the gold coin's width), forwards for currency spent and backwards for currency
// gained. It fades in over 5 steps, travels 50, then fades out over 20 and is gone in its 69th.
#include "game/objects/shop/shop_item.h"

using namespace game;

namespace {

constexpr int32_t kGoldCurve = 2, kMoneyCurve = 3;

void CoinCreate(CInstance* self, CInstance* other, int32_t curve) {
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kX("x"), kY("y"), kSize("Size"), kFluctuate("SizeFluctuate");
  const bdl::Value asset = AssetRef(curve, REFTYPE_ANIMCURVE);
  SetMy(self, V::isEarned, true);
  SetOwn(self, V::image_alpha, 0.0);
  SetMy(self, V::startX, Own(self, V::x));
  SetMy(self, V::startY, Own(self, V::y));
  SetMy(self, V::percent, 0.0);
  SetMy(self, V::curveX, c.Call(F::animcurve_get_channel, asset, kX));
  SetMy(self, V::curveY, c.Call(F::animcurve_get_channel, asset, kY));
  SetMy(self, V::curveSize, c.Call(F::animcurve_get_channel, asset, kSize));
  SetMy(self, V::curveSizeFluctuate, c.Call(F::animcurve_get_channel, asset, kFluctuate));
  SetMy(self, V::lifeMax, 50.0);
  SetMy(self, V::life, My(self, V::lifeMax));
}

// The channel's value at the coin's place on the curve, kept in `position`.
bdl::Value Evaluate(CInstance* self, CInstance* other, V channel) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::position, c.Call(F::animcurve_channel_evaluate, My(self, channel), My(self, V::percent)));
  return My(self, V::position);
}

void CoinStep(CInstance* self, CInstance* other, bool fluctuates) {
  const bdl::Ctx c{self, other};
  const bdl::Value step = 1.0 / My(self, V::lifeMax);
  SetMy(self, V::percent,
        bdl::Truth(My(self, V::isEarned)) ? My(self, V::percent) - step : My(self, V::percent) + step);
  // The path's end lies one pixel from its start on each axis, so the channels are pixel offsets.
  const bdl::Value startX = My(self, V::startX), startY = My(self, V::startY);
  SetOwn(self, V::x, startX + Evaluate(self, other, V::curveX) * ((startX + 1.0) - startX));
  SetOwn(self, V::y, startY + Evaluate(self, other, V::curveY) * ((startY + 1.0) - startY));
  const bdl::Value factor = 0.0 + Evaluate(self, other, V::curveSizeFluctuate) * (1.0 - 0.0);
  const bdl::Value size = 0.0 + Evaluate(self, other, V::curveSize) * (1.0 - 0.0);
  SetOwn(self, V::image_xscale, fluctuates ? size * factor : size);
  SetOwn(self, V::image_yscale, size);
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::life) <= 0.0) {
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.05);
    if (Own(self, V::image_alpha) <= 0.0) c.Call(F::instance_destroy);
  } else if (Own(self, V::image_alpha) < 1.0) {
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) + 0.2);
  } else {
    SetOwn(self, V::image_alpha, 1.0);
  }
}

}  // namespace

void bdl_Object_obj_goldGiveShop_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_goldGiveShop_Create_0");
  CoinCreate(self, other, kGoldCurve);
}

void bdl_Object_obj_goldGiveShop_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_goldGiveShop_Step_0");
  CoinStep(self, other, true);
}

// The money coin evaluates its width factor too, but keeps its width at its size.
void bdl_Object_obj_moneyGiveShop_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_moneyGiveShop_Create_0");
  CoinCreate(self, other, kMoneyCurve);
}

void bdl_Object_obj_moneyGiveShop_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_moneyGiveShop_Step_0");
  CoinStep(self, other, false);
}
