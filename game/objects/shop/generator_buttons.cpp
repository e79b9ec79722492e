// The generator card sells the generator in ten levels for gold; the three perk cards choose the
// boost it gives the other defenses (range, damage or health), one at a time, free, and only once a
// generator is owned: a press turns the card's perk on, or off when it is already on. Without a
// generator the perk cards are neither drawn nor highlighted.
#include "game/objects/shop/base_shop.h"

using namespace game;

namespace {

constexpr double kTopGenerator = 10;
// By generator level: the players' level needed for the next, and its gold price before the factor.
constexpr shop::Row kGenNeeded[] = {{0, 15}, {1, 20}, {2, 25}, {3, 30}, {4, 35},
                                 {5, 40}, {6, 45}, {7, 50}, {8, 55}, {9, 60}};
constexpr shop::Row kGenPrices[] = {{9, 1000}, {8, 500}, {7, 250}, {6, 200}, {5, 150},
                                 {4, 100},  {3, 80},  {2, 60},  {1, 50},  {0, 30}};

bool GeneratorOwned() { return bdl::Truth(GetGlobal(V::gen)); }

// The chosen perk's card at full size, the others at three quarters.
void GenPerkLook(CInstance* self, CInstance* other, double perk) {
  menu::Look(self, other, GetGlobal(V::gentype) == perk);
}

void GenPerkStep(CInstance* self, CInstance* other, double perk) {
  if (GeneratorOwned()) GenPerkLook(self, other, perk);
  if (!menu::Pressed(self, other) || !GeneratorOwned()) return;
  SetGlobal(V::gentype, GetGlobal(V::gentype) == perk ? 0.0 : perk);
}

void GenPerkDraw(CInstance* self, CInstance* other, double perk, const RValue& text) {
  if (!GeneratorOwned()) return;
  shop::DrawDescribed(self, other, text);
  GenPerkLook(self, other, perk);
}

void GenPerkDrawEnd(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (GeneratorOwned()) c.Call(F::event_inherited);
}

}  // namespace

void bdl_Object_obj_buy_gen_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_gen_Step_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kPlayer(" Player");
  BDL_LINE(1);
  shop::ByLevel(self, V::reqlvl, GetGlobal(V::genlvl), kGenNeeded);
  BDL_LINE(2);
  // A card that gives way still runs the rest of this step.
  if (GetGlobal(V::playerlvl) < My(self, V::reqlvl) || GetGlobal(V::baselvl) < 1.0) {
    const bdl::Value lock = shop::PutLock(self, other, shop::kLockedCard);
    SetOn(self, other, lock, V::reqlvltext, c.Call(F::string, My(self, V::reqlvl)) + c.Call(F::string, kPlayer));
    SetOn(self, other, lock, V::reqlvl, My(self, V::reqlvl));
    SetOn(self, other, lock, V::dispSprite, Own(self, V::sprite_index));
    c.Call(F::instance_destroy);
  }
  BDL_LINE(3);
  shop::ByLevel(self, V::price, GetGlobal(V::genlvl), kGenPrices);
  BDL_LINE(4);
  shop::RoundPrice(self, other);
  BDL_LINE(5);
  SetMy(self, V::maxlevel, kTopGenerator);
  BDL_LINE(6);
  if (My(self, V::maxlevel) == GetGlobal(V::genlvl)) shop::MarkSoldOut(self, other);
  BDL_LINE(7);
  if (!menu::Pressed(self, other)) return;
  const bdl::Value realprice = My(self, V::realprice);
  if (!(GetGlobal(V::gold) >= realprice && GetGlobal(V::genlvl) < My(self, V::maxlevel))) return;
  shop::PurchaseSound(self, other);
  SetGlobal(V::genlvl, GetGlobal(V::genlvl) + 1.0);
  SetGlobal(V::gen, true);
  SetGlobal(V::gold, GetGlobal(V::gold) - realprice);
}

void bdl_Object_obj_buy_gen_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_gen_Draw_0");
  static const bdl::ConstString kDescription("Give Your Base A Boost!");
  BDL_LINE(1);
  if (!shop::DrawDescribed(self, other, kDescription)) return;
  BDL_LINE(2);
  shop::GoldPriceLine(self, other, GetGlobal(V::genlvl));
}

void bdl_Object_obj_buyrangebonus_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buyrangebonus_Step_0");
  GenPerkStep(self, other, 1);
}
void bdl_Object_obj_buyrangebonus_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buyrangebonus_Draw_0");
  static const bdl::ConstString kText("Tower Range+");
  GenPerkDraw(self, other, 1, kText);
}
void bdl_Object_obj_buyrangebonus_Draw_73(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buyrangebonus_Draw_73");
  GenPerkDrawEnd(self, other);
}

void bdl_Object_obj_buydamage_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buydamage_Step_0");
  GenPerkStep(self, other, 2);
}
void bdl_Object_obj_buydamage_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buydamage_Draw_0");
  static const bdl::ConstString kText("Tower Damage+");
  GenPerkDraw(self, other, 2, kText);
}
void bdl_Object_obj_buydamage_Draw_73(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buydamage_Draw_73");
  GenPerkDrawEnd(self, other);
}

void bdl_Object_obj_buyhpboost_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buyhpboost_Step_0");
  GenPerkStep(self, other, 3);
}
void bdl_Object_obj_buyhpboost_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buyhpboost_Draw_0");
  static const bdl::ConstString kText("Tower HP+");
  GenPerkDraw(self, other, 3, kText);
}
void bdl_Object_obj_buyhpboost_Draw_73(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buyhpboost_Draw_73");
  GenPerkDrawEnd(self, other);
}
