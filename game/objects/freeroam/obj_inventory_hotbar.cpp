// The inventory's Draw GUI: the hotbar on the screen, placed every frame from the display's size.
// I flips between the hotbar and the row view. In the hotbar view the item's name and the slot
// switch are updated first, then numpad plus and minus grow and shrink the hotbar by a slot
// (within 1 ... 32, the selection kept inside it; the frame of the change is still placed by the
// old size), and the selection's growth G is taken before the highlight's `pulse` grows (by
// `pulsephase` a frame, held at 0.25 + `pulsephase`). Each slot then draws its frame (left end,
// middle, right end; a hotbar of one is all right end); the selected slot its marker; a held item
// its icon (swords turned 45 degrees), its count above one and its durability bar; and the
// selected item its name. The selected slot's marker, icon, count and name are grown by G, its
// durability bar is wider. The row view draws the 32 empty frames only.
//
// The layout, for a display W x H, `maxItems` n and `slotsize` s: slots 128 s apart from the left
// edge L = W / 6 - 64 n s, above the base B = H / 1.55 - 64 n s (H / 2 in the row view); slot i is
// centred at (L + 24 + 128 s i, B - 24), its count at (L + 16 + 128 s i, B - 20) and the name at
// (W / 9.5, B - 86).
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;
namespace fa = game::freeroam::freeroam_asset;

namespace {

struct HotbarLayout {
  bdl::Value width, left, base, step;
};

HotbarLayout LayOut(const bdl::Ctx& c, double baseDivisor) {
  const bdl::Value w = c.Call(F::display_get_width), h = c.Call(F::display_get_height);
  const bdl::Value size = GetGlobal(V::slotsize);
  const bdl::Value spread = GetGlobal(V::maxItems) * 64.0 * size;
  return HotbarLayout{w, w / 6.0 - spread, h / baseDivisor - spread, size * 128.0};
}

bool KeyPressed(const bdl::Ctx& c, double key) {
  return bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(key)));
}

// The drawing of slot i: its frame, marker, icon, count, name and durability bar, each placed
// from the slot's centre.
class SlotDrawer {
 public:
  SlotDrawer(CInstance*& self, CInstance*& other, const HotbarLayout& layout, int32_t i)
      : m_c{self, other}, m_self(self), m_layout(layout), m_slot(i), m_i(double(i)) {}

  bdl::Value X(double offset) const { return m_layout.left + offset + m_layout.step * m_i; }

  void Frame(int32_t slots) const {
    int32_t sprite = fa::kSlotMiddle;
    if (m_i == 0) sprite = fa::kSlotLeft;
    if (m_i == slots - 1) sprite = fa::kSlotRight;
    const bdl::Value size = GetGlobal(V::slotsize);
    AtCentre(sprite, bdl::Value(0.0), size * Own(m_self, V::image_xscale), size * Own(m_self, V::image_yscale),
             Own(m_self, V::image_angle));
  }
  // The marker, icon, count and name are drawn at four times the slot's scale, plus the growth.
  void Marker(const RValue& grow) const {
    AtCentre(fa::kSlotMarker, bdl::Value(0.0), ItemScale(V::image_xscale, grow), ItemScale(V::image_yscale, grow),
             Own(m_self, V::image_angle));
  }
  void Icon(const RValue& id, const RValue& grow) const {
    AtCentre(freeroam_asset::kItemSheet, id, ItemScale(V::image_xscale, grow), ItemScale(V::image_yscale, grow),
             bdl::Value(IsSword(id) ? 45.0 : 0.0));
  }
  void Count(const RValue& grow) const {
    const bdl::Value quantity = SlotGet(Slot::kQuantity, m_slot);
    if (quantity > 1.0) Text(X(16), m_layout.base - 20.0, m_c.Call(F::string, quantity), grow);
  }
  void Name(const RValue& grow) const {
    Text(m_layout.width / 9.5, m_layout.base - 86.0, My(m_self, V::itemName), grow);
  }
  // The durability bar, `inset` pixels into the slot and `length` long, 8 high under the base.
  void Durability(double inset, double length) const {
    if (!bdl::Truth(SlotGet(Slot::kHasDurability, m_slot))) return;
    const bdl::Value amount = SlotGet(Slot::kDurability, m_slot) / SlotGet(Slot::kMaxDurability, m_slot) * 100.0;
    m_c.Call(F::draw_healthbar, X(inset), m_layout.base + 8.0, X(inset + length), m_layout.base, amount,
             bdl::Value(colour::kBlack), bdl::Value(255.0), bdl::Value(32768.0), bdl::Value(0.0), Bool(true),
             Bool(true));
  }

 private:
  bdl::Value ItemScale(V scale, const RValue& grow) const {
    return GetGlobal(V::slotsize) * 4.0 * Own(m_self, scale) + grow;
  }
  void AtCentre(int32_t sprite, const RValue& frame, const RValue& xscale, const RValue& yscale,
                const RValue& angle) const {
    m_c.Call(F::draw_sprite_ext, Sprite(sprite), frame, X(24), m_layout.base - 24.0, xscale, yscale, angle,
             bdl::Value(colour::kWhite), Own(m_self, V::image_alpha));
  }
  void Text(const RValue& x, const RValue& y, const RValue& text, const RValue& grow) const {
    m_c.Run(bdl_Script_scr_outline_text_size, x, y, text, bdl::Value(0.0), GetGlobal(V::slotsize) + 1.0 + grow);
  }

  const bdl::Ctx m_c;
  CInstance* m_self;
  const HotbarLayout& m_layout;
  int32_t m_slot;
  bdl::Value m_i;  // the slot as a number
};

void Hotbar(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_item_name);
  c.Run(bdl_Script_scr_itemswitch);
  const HotbarLayout layout = LayOut(c, 1.55);
  if (KeyPressed(c, key::kNumpadPlus)) ResizeHotbar(1);
  if (KeyPressed(c, key::kNumpadMinus)) ResizeHotbar(-1);
  const bdl::Value growth = GetGlobal(V::slotsize) * 0.5 + My(self, V::pulse);
  if (My(self, V::pulse) > 0.25) SetMy(self, V::pulse, 0.25);
  AddMy(self, V::pulse, My(self, V::pulsephase));
  const bdl::Value none(0.0);
  const int32_t slots = HotbarSlots();
  for (int32_t i = 0; i < slots; ++i) {
    const SlotDrawer slot(self, other, layout, i);
    slot.Frame(slots);
    const bdl::Value id = SlotGet(Slot::kId, i);
    const bool selected = GetGlobal(V::slotselected) == double(i);
    if (selected) slot.Marker(growth);
    if (id == kEmptySlot) continue;
    const RValue& grow = selected ? growth : none;
    slot.Icon(id, grow);
    slot.Count(grow);
    if (selected) slot.Name(grow);
    if (selected) slot.Durability(6, 36);
    else slot.Durability(12, 24);
  }
}

void RowOfFrames(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const HotbarLayout layout = LayOut(c, 2);
  const int32_t entries = GetGlobal(V::maxInvItems).AsInt32();
  for (int32_t i = 0; i < entries; ++i) SlotDrawer(self, other, layout, i).Frame(entries);
}

}  // namespace

void bdl_Object_obj_inventory_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_inventory_Draw_64");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (KeyPressed(c, key::kI)) SetGlobal(V::showInv, !bdl::Truth(GetGlobal(V::showInv)));
  BDL_LINE(2);
  if (bdl::Truth(GetGlobal(V::showInv))) RowOfFrames(self, other);
  else Hotbar(self, other);
}
