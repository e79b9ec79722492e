// Editing the base between rounds: the remembered places of its pieces and the edit-mode view
// (see base_editing.h).
#include "game/scripts/defense/base_editing.h"

#include "game/scripts/camera_interface.h"
#include "game/scripts/defense/defense.h"
#include "game/scripts/shop/shop_scripts.h"

namespace game::defense {

namespace {

constexpr int32_t kExitShop = 285, kReturnToShop = 393;
constexpr double kStaticMode = 0;
// The edit view: the play camera's 1280 x 720 at zoom 1, which holds the whole base (its walls
// span 640 x 544 pixels around the arena's middle) with a 320-pixel margin on either side. The
// two buttons stand in the right-hand margin, their centres 96 pixels in from the view's right
// edge, the first 48 below its top and the second 48 below that, the hover text's anchor below
// them; the menu pointer starts at the view's centre.
constexpr double kViewWidth = 1280, kViewHeight = 720, kButtonInset = 96, kButtonTop = 48, kButtonGap = 48,
                 kAnchorLeft = 300, kAnchorTop = 150, kCursorDepth = -1001;

bool HasLayout(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kName("baselayout");
  return bdl::Truth(c.Call(F::variable_global_exists, kName));
}

// "<room>:<xstart>:<ystart>:x" or ":y": the key of one coordinate of a piece's place.
bdl::Value PlaceKey(CInstance* self, CInstance* other, bool ofX) {
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kColon(":"), kX("x"), kY("y");
  const bdl::Value start = c.Call(F::string, Own(self, V::room)) + kColon + c.Call(F::string, Own(self, V::xstart)) +
                           kColon + c.Call(F::string, Own(self, V::ystart)) + kColon;
  return start + (ofX ? bdl::Value(kX) : bdl::Value(kY));
}

void MoveToRemembered(CInstance* self, CInstance* other, const RValue& layout) {
  const bdl::Ctx c{self, other};
  const bdl::Value x = c.Call(F::ds_map_find_value, layout, PlaceKey(self, other, true));
  const bdl::Value y = c.Call(F::ds_map_find_value, layout, PlaceKey(self, other, false));
  if (x.Kind() == VALUE_UNDEFINED || y.Kind() == VALUE_UNDEFINED) return;
  SetOwn(self, V::x, x);
  SetOwn(self, V::y, y);
}

bdl::Value Make(CInstance* self, CInstance* other, double x, double y, int32_t object) {
  const bdl::Ctx c{self, other};
  return c.Run(bdl_Script_instance_create, bdl::Value(x), bdl::Value(y), Object(object));
}

}  // namespace

void RememberPlace(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!HasLayout(self, other)) SetGlobal(V::baselayout, c.Call(F::ds_map_create));
  const bdl::Value layout = GetGlobal(V::baselayout);
  c.Call(F::ds_map_set, layout, PlaceKey(self, other, true), Own(self, V::x));
  c.Call(F::ds_map_set, layout, PlaceKey(self, other, false), Own(self, V::y));
}

void RestorePlaces(CInstance* self, CInstance* other) {
  if (!HasLayout(self, other)) return;
  const bdl::Value layout = GetGlobal(V::baselayout);
  for (int32_t piece : {def_asset::kDefenseParent, def_asset::kWallWood}) {
    BDL_WITH(Object(piece)) MoveToRemembered(self, other, layout);
  }
}

void OpenForEditing(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const double cx = Own(self, V::room_width).AsReal() / 2, cy = Own(self, V::room_height).AsReal() / 2;
  c.Run(bdl_Script_uc_set_mode, bdl::Value(kStaticMode));
  c.Run(bdl_Script_uc_set_view_size, bdl::Value(kViewWidth), bdl::Value(kViewHeight));
  c.Run(bdl_Script_uc_set_position, bdl::Value(cx), bdl::Value(cy));
  c.Run(bdl_Script_uc_set_target_position, bdl::Value(cx), bdl::Value(cy));
  const double right = cx + kViewWidth / 2, top = cy - kViewHeight / 2;
  Make(self, other, right - kButtonInset, top + kButtonTop, kExitShop);
  Make(self, other, right - kButtonInset, top + kButtonTop + kButtonGap, kReturnToShop);
  // Only the place of the buttons' hover texts: the anchor's panel is the shops' background colour,
  // which stands out as a bar over the arena's floor.
  Set(self, other, Make(self, other, right - kAnchorLeft, top + kAnchorTop, shop::kMessageAnchor), V::visible,
      Bool(false));
  Set(self, other, Make(self, other, cx, cy, shop::kCursor), V::depth, kCursorDepth);
}

void ForgetPlaces(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (HasLayout(self, other)) c.Call(F::ds_map_clear, GetGlobal(V::baselayout));
}

}  // namespace game::defense
