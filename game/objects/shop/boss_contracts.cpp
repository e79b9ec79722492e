// The boss contracts. Each contract K is on offer while the boss progress equals K: taking it sets
// the current base, moves the progress on and goes to the boss's room, a fight that the shop's
// autosave counts as the run's own. A taken contract wears the
// defeated overlay; one whose players' level or base level falls short gives way to a lock (the
// last contract just goes). In sandbox mode any contract that stands can be replayed. The boss
// shop card leads to the contracts' room.
#include "game/objects/shop/base_shop.h"

using namespace game;

namespace {

constexpr int32_t kBossShopRoom = 29;

struct Contract {
  double number;    // K: on offer while bossprog equals it
  double level;     // L: the players' level below which a level lock stands in; 0: none
  double base;      // B: the base level below which a boss lock stands in
  double arena;     // the current base it sets
  int32_t room;
  bool lockPicture; // the level lock shows the contract's picture
  bool nextRound;   // taking it also counts a round
};

constexpr Contract kBoss1Contract{1, 5, 1, 1, 18, true, false}, kBoss2Contract{2, 10, 2, 2, 19, true, false},
    kBoss3Contract{3, 15, 3, 3, 20, true, false}, kSphereContract{4, 20, 4, 4, 22, true, false},
    kBoss4Contract{4, 20, 4, 4, 23, false, false}, kBoss5Contract{5, 25, 5, 5, 23, true, false},
    kVazContract{6, 30, 6, 6, 16, true, true}, kLastContract{7, 0, 6, 6, 25, false, true};

void MarkTaken(CInstance* self, CInstance* other, const Contract& contract) {
  if (!(GetGlobal(V::bossprog) > contract.number && My(self, V::f) == 0.0)) return;
  const bdl::Value overlay = shop::PutLock(self, other, shop::kDefeated);
  SetOn(self, other, overlay, V::reqlvl, contract.number);
  SetMy(self, V::f, true);
}

void TakeOnPress(CInstance* self, CInstance* other, const Contract& contract) {
  const bdl::Ctx c{self, other};
  if (!menu::Pressed(self, other)) return;
  // A fight taken from the shop, as the round button's: the shop's autosave saves this run from
  // now on (a run loaded and sent straight to its boss keeps what the fight earns).
  if (GetGlobal(V::bossprog) == contract.number || bdl::Truth(GetGlobal(V::sandbox)))
    SetGlobal(V::runLeftShop, true);
  if (GetGlobal(V::bossprog) == contract.number) {
    SetGlobal(V::base, contract.arena);
    SetGlobal(V::bossprog, GetGlobal(V::bossprog) + 1.0);
    c.Call(F::room_goto, RoomRef(contract.room));
    if (contract.nextRound) SetGlobal(V::rnd, GetGlobal(V::rnd) + 1.0);
  }
  if (bdl::Truth(GetGlobal(V::sandbox))) {
    SetGlobal(V::base, contract.arena);
    c.Call(F::room_goto, RoomRef(contract.room));
  }
}

void ContractStep(CInstance* self, CInstance* other, const Contract& contract) {
  const bdl::Ctx c{self, other};
  MarkTaken(self, other, contract);
  // A contract that gives way still runs the rest of this step; with both requirements short both
  // locks are made, and the boss lock goes when it touches the level lock.
  if (GetGlobal(V::playerlvl) < contract.level) {
    const bdl::Value lock = shop::PutLock(self, other, shop::kLockedCard);
    SetOn(self, other, lock, V::reqlvl, contract.level);
    if (contract.lockPicture) SetOn(self, other, lock, V::dispSprite, Own(self, V::sprite_index));
    c.Call(F::instance_destroy);
  }
  if (GetGlobal(V::baselvl) < contract.base) {
    const bdl::Value lock = shop::PutLock(self, other, shop::kBossLock);
    SetOn(self, other, lock, V::reqlvl, contract.base);
    c.Call(F::instance_destroy);
  }
  TakeOnPress(self, other, contract);
}

void ContractDraw(CInstance* self, CInstance* other, const Contract& contract, const RValue& description) {
  menu::ShadowAndSelf(self, other);
  if (menu::Hovered(self, other) && GetGlobal(V::bossprog) == contract.number)
    menu::HoverText(self, other, description, true);
}

}  // namespace

void bdl_Object_obj_boss1_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss1_Step_0");
  ContractStep(self, other, kBoss1Contract);
}
void bdl_Object_obj_boss1_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss1_Draw_0");
  static const bdl::ConstString kText(
      "This guy has been causing #some trouble in these parts. #Mind taking him out?##Reward - 1G");
  ContractDraw(self, other, kBoss1Contract, kText);
}

void bdl_Object_obj_boss2_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss2_Step_0");
  ContractStep(self, other, kBoss2Contract);
}
void bdl_Object_obj_boss2_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss2_Draw_0");
  static const bdl::ConstString kText(
      "Many bases have fallen #before his cannon. #Take him down and this #gold is all yours.#Reward - 3G");
  ContractDraw(self, other, kBoss2Contract, kText);
}

void bdl_Object_obj_boss3_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss3_Step_0");
  ContractStep(self, other, kBoss3Contract);
}
void bdl_Object_obj_boss3_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss3_Draw_0");
  static const bdl::ConstString kText(
      "Some Zuvudo found this tank #and has been rolling deadly. #It'd be nice to #see him removed.#Reward - 10G");
  ContractDraw(self, other, kBoss3Contract, kText);
}

void bdl_Object_obj_sphere_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphere_Step_0");
  ContractStep(self, other, kSphereContract);
}
void bdl_Object_obj_sphere_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphere_Draw_0");
  static const bdl::ConstString kText(
      "Look, we really don't know #where this came from, #but it just looks evil. #Put it down. #Reward - 20G");
  ContractDraw(self, other, kSphereContract, kText);
}

// The other card of contract 4: it leads to the Necro Master's room and is drawn as a plain card.
void bdl_Object_obj_boss4_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss4_Step_0");
  ContractStep(self, other, kBoss4Contract);
}

void bdl_Object_obj_boss5_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss5_Step_0");
  ContractStep(self, other, kBoss5Contract);
}
void bdl_Object_obj_boss5_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss5_Draw_0");
  static const bdl::ConstString kText("Welp, the Necro Master #is in town. #We'd prefer if he weren't. ##Reward - 50G");
  ContractDraw(self, other, kBoss5Contract, kText);
}

void bdl_Object_obj_buy_vaz_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_vaz_Step_0");
  ContractStep(self, other, kVazContract);
}
void bdl_Object_obj_buy_vaz_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_vaz_Draw_0");
  static const bdl::ConstString kText("T-vaz is looking #for some revenge.###Reward - To live another day.");
  ContractDraw(self, other, kVazContract, kText);
}

// The last contract stands only from base level 6 once the Vaz is taken; short of that it goes.
void bdl_Object_obj_buy_lastboss_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_lastboss_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  MarkTaken(self, other, kLastContract);
  BDL_LINE(2);
  if (GetGlobal(V::baselvl) < kLastContract.base || GetGlobal(V::bossprog) < kLastContract.number)
    c.Call(F::instance_destroy);
  BDL_LINE(3);
  TakeOnPress(self, other, kLastContract);
}
void bdl_Object_obj_buy_lastboss_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_lastboss_Draw_0");
  static const bdl::ConstString kOffer("You think you're so tough? #Give this a try and #get back to me."),
      kDone("Good job.");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  BDL_LINE(2);
  if (!menu::Hovered(self, other)) return;
  if (GetGlobal(V::bossprog) == kLastContract.number)
    menu::HoverText(self, other, kOffer, true);
  else if (GetGlobal(V::bossprog) >= kLastContract.number + 1.0)
    menu::HoverText(self, other, kDone, true);
}

void bdl_Object_obj_boss_shop_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_shop_Step_0");
  const bdl::Ctx c{self, other};
  constexpr double kLevel = 5;
  BDL_LINE(1);
  if (GetGlobal(V::playerlvl) < kLevel) shop::LockInPlace(self, other, bdl::Value(kLevel));
  BDL_LINE(2);
  if (menu::Pressed(self, other)) c.Call(F::room_goto, RoomRef(kBossShopRoom));
}
void bdl_Object_obj_boss_shop_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_shop_Draw_0");
  static const bdl::ConstString kText("Take On Some Bosses!");
  BDL_LINE(1);
  shop::DrawDescribed(self, other, kText);
  BDL_LINE(2);
  SetOwn(self, V::depth, 11.0);
}

void bdl_Object_obj_defeated_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_defeated_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_scr_shopSizeIni);
}
void bdl_Object_obj_defeated_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_defeated_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::draw_self);
}
