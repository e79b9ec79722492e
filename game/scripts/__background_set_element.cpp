// __background_set_element(slot, visible, foreground, sprite, x, y, htiled, vtiled, xscale,
// yscale, stretch, hspeed, vspeed, blend, alpha): puts every slot layer of the room at its depth
// (backgrounds behind the whole depth range, foregrounds in front, higher slots in front of
// lower ones, the colour layer behind all), then makes the slot's layer and element afresh.
// Slot -1 is the room's colour layer. Returns [element, layer].
#include "game/scripts/background_slots.h"
#include "game/scripts/scripts.h"

using namespace game;

RValue& bdl_Script___background_set_element(CInstance* self, CInstance* other, RValue& result, int argc,
                                            RValue** argv) {
  BDL_SCRIPT("bdl_Script___background_set_element", 1);
  const bdl::Ctx c{self, other};
  auto arg = [&](int i) -> const RValue& { return bdl::Arg(argc, argv, i); };
  const RValue& slot = arg(0);
  // The range starts inverted so that the first ordinary layer sets both ends. With no ordinary
  // layer the seeds survive, and the max and min below replace them.
  bdl::Value least = 1000000000.0, greatest = -1000000000.0;
  const double step = 100;
  BDL_LINE(2);
  bdl::Value slots = bg::Array({-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0});
  bdl::Value foregrounds = bg::Array({Bool(false), Bool(false), Bool(false), Bool(false), Bool(false), Bool(false),
                                      Bool(false), Bool(false)});
  bdl::Value colour = -1.0;
  const bdl::Value layers = c.Call(F::layer_get_all);
  const int32_t count = bg::Length(self, other, layers);
  for (int32_t i = 0; i < count; ++i) {
    const bdl::Value layer = bg::At(layers, i);
    const bdl::Value name = c.Call(F::layer_get_name, layer);
    const bool isForeground = bg::Contains(self, other, name, bg::ForegroundPrefix());
    if (isForeground || bg::Contains(self, other, name, bg::BackgroundPrefix())) {
      bdl::Value number;
      if (!bg::SlotOfName(self, other, name, isForeground ? bg::ForegroundPrefix() : bg::BackgroundPrefix(), &number))
        continue;
      // Backgrounds and foregrounds share one array by slot number, with the kind kept beside it.
      // If two layers carry the same number, the later one in the room's order stays.
      bdl::SetElement(slots, number.AsInt32(), layer);
      bdl::SetElement(foregrounds, number.AsInt32(), Bool(isForeground));
    } else if (bg::Contains(self, other, name, bg::ColourName())) {
      colour = layer;
    } else {
      const bdl::Value d = c.Call(F::layer_get_depth, layer);
      if (d < least) least = d;
      if (d > greatest) greatest = d;
    }
  }
  BDL_LINE(3);
  greatest = greatest + (step + 1000);
  least = least - step;
  BDL_LINE(4);
  // These limits win unless an ordinary layer lies beyond them. Background slot 0 then gets
  // 2147483600 - 100 = 2147483500 and slot 7 gets 2147482800; foreground slot 0 gets -2147482000
  // and slot 7 gets -2147482700, all still within 32 bits.
  greatest = c.Call(F::max, greatest, bdl::Value(2147483600.0));
  least = c.Call(F::min, least, bdl::Value(-2147482000.0));
  BDL_LINE(5);
  for (int32_t i = 0; i < 8; ++i) {
    const bdl::Value layer = bg::At(slots, i);
    if (layer == -1.0) continue;
    const bdl::Value depth =
        bdl::Truth(bg::At(foregrounds, i)) ? least - double(i) * step : greatest - step - double(i) * step;
    // Existing slot layers are moved on each call because least and greatest are worked out anew,
    // and the layer made below must fit the same scale.
    c.Call(F::layer_depth, layer, depth);
  }
  BDL_LINE(6);
  if (colour != -1.0) c.Call(F::layer_depth, colour, greatest);
  BDL_LINE(7);
  bdl::Value name, depth, old;
  // Slot -1 has to be handled before the other branches, which use the slot as an array index.
  if (bdl::Equal(slot, -1.0)) {
    name = bg::ColourName();
    depth = greatest;
    old = colour;
  } else if (arg(2) == Bool(true)) {
    // The number in the name is what later scans use to find the slot again. The depth follows the
    // same formula as the loop above: foreground slot 2 gets least - 200.
    name = bdl::Add(bg::ForegroundPrefix(), c.Call(F::string, slot));
    depth = least - bdl::Mul(slot, step);
    old = bg::At(slots, slot.AsInt32());
  } else {
    name = bdl::Add(bg::BackgroundPrefix(), c.Call(F::string, slot));
    depth = greatest - step - bdl::Mul(slot, step);
    // Looked up by number alone, so a slot that changes kind still finds its previous layer and
    // does not end up with two.
    old = bg::At(slots, slot.AsInt32());
  }
  BDL_LINE(8);
  // Destroying the layer takes its elements with it, so records fetched earlier for this slot go
  // stale here.
  if (old != -1.0) c.Call(F::layer_destroy, old);
  BDL_LINE(9);
  const bdl::Value layer = c.Call(F::layer_create, depth, name);
  // Position and speed are set on the layer, the image settings on the element.
  c.Call(F::layer_x, layer, arg(4));
  c.Call(F::layer_y, layer, arg(5));
  c.Call(F::layer_hspeed, layer, arg(11));
  c.Call(F::layer_vspeed, layer, arg(12));
  BDL_LINE(10);
  const bdl::Value element = c.Call(F::layer_background_create, layer, arg(3));
  c.Call(F::layer_background_visible, element, arg(1));
  c.Call(F::layer_background_htiled, element, arg(6));
  c.Call(F::layer_background_vtiled, element, arg(7));
  c.Call(F::layer_background_xscale, element, arg(8));
  c.Call(F::layer_background_yscale, element, arg(9));
  c.Call(F::layer_background_stretch, element, arg(10));
  c.Call(F::layer_background_blend, element, arg(13));
  c.Call(F::layer_background_alpha, element, arg(14));
  BDL_LINE(11);
  // The result has no foreground flag; __background_get_element adds that third entry itself.
  return bdl::Return(result, bg::Array({element, layer}));
}

GAME_BINDER(__background_set_element)
