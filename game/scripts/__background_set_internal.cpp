// __background_set_internal(property, slot, value, record): writes one property of a slot.
// Code 1 moves the slot between a background and a foreground layer, carrying its settings;
// codes 5, 6 and codes outside 0-14 write nothing. Always -1.
#include "game/scripts/background_slots.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script___background_set_internal, 4) {
  BDL_SCRIPT("bdl_Script___background_set_internal", 1);
  const bdl::Ctx c{self, other};
  const RValue& property = bdl::Arg(argc, argv, 0);
  const RValue& value = bdl::Arg(argc, argv, 2);
  const RValue& record = bdl::Arg(argc, argv, 3);
  // The record is used as given, without an existence check, so it must be fresh; __background_set
  // fetches it just before calling.
  const bdl::Value element = bg::At(record, 0), layer = bg::At(record, 1), foreground = bg::At(record, 2);
  if (element == -1.0) return bdl::Return(result, -1.0);
  BDL_LINE(2);
  if (bdl::Equal(property, 1.0)) {
    // Rounding lets a number be compared with the stored flag: 0.2 against false gives 0 on both
    // sides, so nothing is rebuilt.
    if (bdl::NotEqual(c.Call(F::round, value), c.Call(F::round, foreground))) {
      // Each setting must be read before the rebuild, which destroys the old layer and the element
      // on it.
      const bdl::Value visible = c.Call(F::layer_background_get_visible, element);
      const bdl::Value sprite = c.Call(F::layer_background_get_sprite, element);
      const bdl::Value htiled = c.Call(F::layer_background_get_htiled, element);
      const bdl::Value vtiled = c.Call(F::layer_background_get_vtiled, element);
      const bdl::Value stretch = c.Call(F::layer_background_get_stretch, element);
      const bdl::Value blend = c.Call(F::layer_background_get_blend, element);
      const bdl::Value alpha = c.Call(F::layer_background_get_alpha, element);
      const bdl::Value xscale = c.Call(F::layer_background_get_xscale, element);
      const bdl::Value yscale = c.Call(F::layer_background_get_yscale, element);
      const bdl::Value x = c.Call(F::layer_get_x, layer), y = c.Call(F::layer_get_y, layer);
      const bdl::Value hspeed = c.Call(F::layer_get_hspeed, layer);
      const bdl::Value vspeed = c.Call(F::layer_get_vspeed, layer);
      // The ids in the caller's record are dead after this call. __background_set still passes
      // that record on to __background_get_internal, which finds the element missing and fetches
      // the new one.
      c.Run(bdl_Script___background_set_element, bdl::Arg(argc, argv, 1), visible, value, sprite, x, y, htiled, vtiled,
            xscale, yscale, stretch, hspeed, vspeed, blend, alpha);
    }
    return bdl::Return(result, -1.0);
  }
  BDL_LINE(3);
  // Unlike the read table, this one is searched by its code field, because it has gaps: code 1 is
  // handled above, and 5 and 6 are the size of the image, which follows from the sprite.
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
  for (const Code& entry : kCodes)
    if (bdl::Equal(property, entry.code)) {
      // Changing the sprite with code 2 keeps the element and its other settings, so the record
      // stays valid, as it does for the other codes in this table.
      c.Call(entry.write, entry.ofLayer ? layer : element, value);
      break;
    }
  // The -1 does not tell whether a write took place; __background_set reads the property back to
  // get a result.
  return bdl::Return(result, -1.0);
}

GAME_BINDER(__background_set_internal)
