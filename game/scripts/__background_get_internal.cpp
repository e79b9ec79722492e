// __background_get_internal(property, slot, record): one property of a slot (-1 for a code
// outside 0-14 or a slot without a background element). A stale record is fetched afresh.
#include "game/scripts/background_slots.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script___background_get_internal, 3) {
  BDL_SCRIPT("bdl_Script___background_get_internal", 1);
  const bdl::Ctx c{self, other};
  const RValue& property = bdl::Arg(argc, argv, 0);
  // Held in a local because a stale record is replaced below; the caller's own record keeps its
  // old ids.
  bdl::Value record = bdl::Arg(argc, argv, 2);
  // The record is ordered element, layer, while the existence check takes the layer first. Testing
  // entry 0 for -1 beforehand skips that check for an empty record.
  if (bdl::Equal(bg::At(record, 0), -1.0) ||
      !bdl::Truth(c.Call(F::layer_background_exists, bg::At(record, 1), bg::At(record, 0)))) {
    record = c.Run(bdl_Script___background_get_element, bdl::Arg(argc, argv, 1));
    if (bdl::Equal(bg::At(record, 0), -1.0)) return bdl::Return(result, -1.0);
  }
  BDL_LINE(2);
  const bdl::Value element = bg::At(record, 0), layer = bg::At(record, 1), foreground = bg::At(record, 2);
  // Position and scroll speed are read from the layer, the other direct reads from the element;
  // ofLayer picks which id is passed.
  struct Code {
    F read;
    bool ofLayer;
  };
  // Codes 0-14; code 1 is the record's flag, 5 and 6 the image's size.
  static const Code kCodes[15] = {
      {F::layer_background_get_visible, false}, {F::layer_background_get_visible, false},
      {F::layer_background_get_sprite, false},  {F::layer_get_x, true},
      {F::layer_get_y, true},                   {F::sprite_get_width, false},
      {F::sprite_get_height, false},            {F::layer_background_get_htiled, false},
      {F::layer_background_get_vtiled, false},  {F::layer_background_get_xscale, false},
      {F::layer_background_get_yscale, false},  {F::layer_get_hspeed, true},
      {F::layer_get_vspeed, true},              {F::layer_background_get_blend, false},
      {F::layer_background_get_alpha, false},
  };
  // The table is indexed by the code itself, so its order must not change. Entry 1 is only a
  // filler, as code 1 returns the flag before the table is read. Code 3 gives layer_get_x(layer);
  // code 5 first asks the element for its sprite and passes that to sprite_get_width.
  for (int code = 0; code < 15; ++code) {
    if (!bdl::Equal(property, double(code))) continue;
    BDL_LINE(3 + code);
    if (code == 1) return bdl::Return(result, foreground);
    if (code == 5 || code == 6)
      return bdl::Return(result, c.Call(kCodes[code].read, c.Call(F::layer_background_get_sprite, element)));
    return bdl::Return(result, c.Call(kCodes[code].read, kCodes[code].ofLayer ? layer : element));
  }
  return bdl::Return(result, -1.0);
}

GAME_BINDER(__background_get_internal)
