// __background_set_internal(property, slot, value, record): writes one property of a slot.
// Code 1 moves the slot between a background and a foreground layer, carrying its settings;
// codes 5, 6 and codes outside 0-14 write nothing. Always -1.
#include "game/scripts/background_slots.h"
#include "game/scripts/scripts.h"

using namespace game;

RValue& bdl_Script___background_set_internal(CInstance* self, CInstance* other, RValue& result, int argc,
                                             RValue** argv) {
  BDL_SCRIPT("bdl_Script___background_set_internal", 1);
  const RValue& property = bdl::Arg(argc, argv, 0);
  const RValue& value = bdl::Arg(argc, argv, 2);
  const RValue& record = bdl::Arg(argc, argv, 3);
  const bdl::Value element = bg::At(record, 0), layer = bg::At(record, 1), foreground = bg::At(record, 2);
  if (bdl::Equal(element, -1.0)) return bdl::Return(result, -1.0);
  BDL_LINE(2);
  if (bdl::Equal(property, 1.0)) {
    if (bdl::NotEqual(Call(F::round, self, other, value), Call(F::round, self, other, foreground))) {
      const bdl::Value visible = Call(F::layer_background_get_visible, self, other, element);
      const bdl::Value sprite = Call(F::layer_background_get_sprite, self, other, element);
      const bdl::Value htiled = Call(F::layer_background_get_htiled, self, other, element);
      const bdl::Value vtiled = Call(F::layer_background_get_vtiled, self, other, element);
      const bdl::Value stretch = Call(F::layer_background_get_stretch, self, other, element);
      const bdl::Value blend = Call(F::layer_background_get_blend, self, other, element);
      const bdl::Value alpha = Call(F::layer_background_get_alpha, self, other, element);
      const bdl::Value xscale = Call(F::layer_background_get_xscale, self, other, element);
      const bdl::Value yscale = Call(F::layer_background_get_yscale, self, other, element);
      const bdl::Value x = Call(F::layer_get_x, self, other, layer), y = Call(F::layer_get_y, self, other, layer);
      const bdl::Value hspeed = Call(F::layer_get_hspeed, self, other, layer);
      const bdl::Value vspeed = Call(F::layer_get_vspeed, self, other, layer);
      bdl::Value ignored;
      bdl::CallScript(bdl_Script___background_set_element, self, other, ignored, bdl::Arg(argc, argv, 1), visible, value,
                      sprite, x, y, htiled, vtiled, xscale, yscale, stretch, hspeed, vspeed, blend, alpha);
    }
    return bdl::Return(result, -1.0);
  }
  BDL_LINE(3);
  struct Code {
    double code;
    F write;
    bool ofLayer;
  };
  static const Code kCodes[] = {
      {0, F::layer_background_visible, false}, {2, F::layer_background_change, false},
      {3, F::layer_x, true},                   {4, F::layer_y, true},
      {7, F::layer_background_htiled, false},  {8, F::layer_background_vtiled, false},
      {9, F::layer_background_xscale, false},  {10, F::layer_background_yscale, false},
      {11, F::layer_hspeed, true},             {12, F::layer_vspeed, true},
      {13, F::layer_background_blend, false},  {14, F::layer_background_alpha, false},
  };
  for (const Code& c : kCodes)
    if (bdl::Equal(property, c.code)) {
      Call(c.write, self, other, c.ofLayer ? layer : element, value);
      break;
    }
  return bdl::Return(result, -1.0);
}

GAME_BINDER(__background_set_internal)
