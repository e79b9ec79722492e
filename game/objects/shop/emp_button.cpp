// The EMP card sells the EMP tower and its seven levels at fixed prices (no shop factor), from base
// level 6 on. Its sales are a ladder run from the top level down, so a press buys one level at most;
// its texts are drawn beside the card.
#include "game/objects/shop/base_shop.h"

using namespace game;

namespace {

constexpr double kTopEmp = 7, kEmpBase = 6;
// By EMP level 0 to 6: the players' level needed for the next.
constexpr shop::Row kEmpNeeded[] = {{0, 15}, {1, 18}, {2, 22}, {3, 25}, {4, 27}, {5, 30}, {6, 35}};

struct Sale {
  double price, from;  // from: the level it needs; -1 for the first sale, which needs no tower yet
};
constexpr Sale kLadder[] = {{50000, 6}, {30000, 5}, {25000, 4}, {20000, 3}, {15000, 2}, {10000, 1}, {7500, -1}};

bool EmpSaleApplies(const Sale& sale) {
  if (sale.from < 0) return !bdl::Truth(GetGlobal(V::emp));
  return GetGlobal(V::emplvl) == sale.from;
}

}  // namespace

void bdl_Object_obj_buy_emp_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_emp_Step_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kLockText(" Player, Level 6 Base");
  BDL_LINE(1);
  shop::ByLevel(self, V::reqlvl, GetGlobal(V::emplvl), kEmpNeeded);
  BDL_LINE(2);
  // Only the lock's reqlvl is set, to a text; the card still runs the rest of this step.
  if (GetGlobal(V::playerlvl) < My(self, V::reqlvl) || GetGlobal(V::baselvl) < kEmpBase) {
    const bdl::Value lock = shop::PutLock(self, other, shop::kLockedCard);
    SetOn(self, other, lock, V::reqlvl, c.Call(F::string, My(self, V::reqlvl)) + c.Call(F::string, kLockText));
    c.Call(F::instance_destroy);
  }
  BDL_LINE(3);
  SetMy(self, V::maxlevel, kTopEmp);
  BDL_LINE(4);
  if (My(self, V::maxlevel) == GetGlobal(V::emplvl)) shop::MarkSoldOut(self, other);
  BDL_LINE(5);
  if (!menu::Pressed(self, other)) return;
  // Each rung tests the money and the level of the moment.
  for (const Sale& sale : kLadder) {
    if (!(GetGlobal(V::money) >= sale.price && EmpSaleApplies(sale))) continue;
    shop::PurchaseSound(self, other);
    SetGlobal(V::emp, true);
    SetGlobal(V::emplvl, sale.from < 0 ? 1.0 : sale.from + 1.0);
    SetGlobal(V::money, GetGlobal(V::money) - sale.price);
  }
}

void bdl_Object_obj_buy_emp_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_emp_Draw_0");
  static const bdl::ConstString kDescription("Stuns all nearby zuvudos(base 6)"), kFirst("7500$"),
      kPrices[] = {bdl::ConstString("10000$"), bdl::ConstString("15000$"), bdl::ConstString("20000$"),
                   bdl::ConstString("25000$"), bdl::ConstString("30000$"), bdl::ConstString("50000$"),
                   bdl::ConstString("max!")};
  BDL_LINE(1);
  if (!shop::DrawDescribedBeside(self, other, kDescription)) return;
  BDL_LINE(2);
  if (!bdl::Truth(GetGlobal(V::emp))) shop::TextBeside(self, other, kFirst, shop::kLineUp);
  for (int level = 1; level <= 7; ++level)
    if (GetGlobal(V::emplvl) == double(level)) shop::TextBeside(self, other, kPrices[level - 1], shop::kLineUp);
}
