// __background_get_element(slot): [element, layer, foreground] of a legacy background slot. The
// first slot layer of the room's order wins, and on it the last background element; a slot with
// no layer is created (invisible, no image) as a background.
#include "game/scripts/background_slots.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script___background_get_element, 1) {
  BDL_SCRIPT("bdl_Script___background_get_element", 1);
  const bdl::Ctx c{self, other};
  const RValue& slot = bdl::Arg(argc, argv, 0);
  // Stays at three -1s when the matching layer holds no background element. That case returns from
  // the layer branch without creating anything, so callers test entry 0 for -1.
  bdl::Value record = bg::Array({-1.0, -1.0, -1.0});
  bdl::Value layer = -1.0;
  bool foreground = false;
  BDL_LINE(2);
  const bdl::Value layers = c.Call(F::layer_get_all);
  const int32_t count = bg::Length(self, other, layers);
  BDL_LINE(3);
  for (int32_t i = 0; i < count; ++i) {
    const bdl::Value candidate = bg::At(layers, i);
    const bdl::Value name = c.Call(F::layer_get_name, candidate);
    // The foreground prefix is tested first, so a name containing both prefixes counts as a
    // foreground and its slot number is looked up with that prefix.
    const bool isForeground = bg::Contains(self, other, name, bg::ForegroundPrefix());
    if (!isForeground && !bg::Contains(self, other, name, bg::BackgroundPrefix())) continue;
    bdl::Value number;
    if (!bg::SlotOfName(self, other, name, isForeground ? bg::ForegroundPrefix() : bg::BackgroundPrefix(), &number))
      continue;
    if (number == slot) {
      layer = candidate;
      foreground = isForeground;
      break;
    }
  }
  BDL_LINE(4);
  if (layer != -1.0) {
    const bdl::Value elements = c.Call(F::layer_get_all_elements, layer);
    const int32_t n = bg::Length(self, other, elements);
    for (int32_t e = 0; e < n; ++e) {
      const bdl::Value element = bg::At(elements, e);
      // There is no break here: a further element of type 1 overwrites the record, which is how
      // the last one wins.
      if (c.Call(F::layer_get_element_type, element) == 1.0) record = bg::Array({element, layer, Bool(foreground)});
    }
    return bdl::Return(result, record);
  }
  BDL_LINE(5);
  // A lookup can therefore change the room, since this call also sets the depths of the other slot
  // layers. The new background starts hidden with sprite -1, but tiling, stretch, scale 1 and
  // alpha 1 are already in place when a sprite is set later.
  bdl::Value made = c.Run(bdl_Script___background_set_element, slot, Bool(false), Bool(false), bdl::Value(-1.0),
                          bdl::Value(0.0), bdl::Value(0.0), Bool(true), Bool(true), bdl::Value(1.0), bdl::Value(1.0),
                          Bool(true), bdl::Value(0.0), bdl::Value(0.0), bdl::Value(16777215.0), bdl::Value(1.0));
  return bdl::Return(result, bg::Array({bg::At(made, 0), bg::At(made, 1), Bool(false)}));
}

GAME_BINDER(__background_get_element)
