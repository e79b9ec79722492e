// The seventeen milestone cards of the achievements room: nine for the money earned over the
// profile's life, eight for the gold collected. Each card reads its flag once, when it is created:
// earned, it shows rarity 2, its icon opaque in its own colours and "Earn 5,000$" (or "Collect
// 10G") above the milestone's title; not earned, a grey ellipse, the same icon black at half alpha
// and a requirement that hides the amount behind "???". The icon is never turned. No rule earns
// the ten-million card, so only a flag set elsewhere shows it earned.
#include "game/objects/achievements/card_face.h"
#include "game/objects/achievements/milestones.h"

using namespace game;

namespace {

// In the order of achievement::Milestones().
enum class Milestone {
  // The position is the index into Milestones(): PocketChange is 0, Billionaire 8, ForGoodLuck,
  // the first gold card, 9 and TooMuchGoldOnMyHands 16. An entry inserted in only one of the two
  // lists shifts every later card to a neighbour's flag, icon and text.
  PocketChange, SpendingCash, Banker, CashCow, Entrepeneur, Millionaire, MultiMillionaire, TenMillionaire,
  Billionaire, ForGoodLuck, SmallTimeCrime, PickPocket, MoneyBags, GoldHoarder, BankVault, TheGoldenTouch,
  TooMuchGoldOnMyHands
};

// Settles everything MilestoneDraw needs and leaves it in the instance's variables, so the
// milestone itself is not looked up again while drawing.
void MilestoneCreate(CInstance* self, CInstance* other, Milestone card) {
  const bdl::Ctx c{self, other};
  // The flag, icon and text all come from this one entry, so the card has no amounts or titles of
  // its own to keep in step with the list.
  const achievement::Milestone& milestone = achievement::Milestones()[size_t(card)];
  // Static, so both strings are built on the first call and then shared by all the milestone
  // cards.
  static const bdl::ConstString kMoneyHidden("Earn ??? of Money"), kGoldHidden("Collect ??? Gold");
  // A greater depth is drawn earlier, so the cursor stays visible over the card: with the cursor
  // at depth -100 the card gets -99. The cursor's depth is read only here, so a later change to it
  // does not move the card.
  cards::BehindCursor(self, other);
  // This compares with true and is not a truth test: a flag holding 1 counts as earned, one
  // holding 2 does not.
  if (cards::Earned(milestone.flag)) {
    cards::SetFace(self, 2, milestone.icon, 16777215, achievement::MilestoneText(c, milestone));
    // SetFace does not cover the alpha, so each branch has to set it itself; MilestoneDraw reads
    // it in both states.
    SetMy(self, V::icon_alpha, 1.0);
  } else {
    // The counter the milestone is measured by selects the wording, not the card's place in the
    // enum. Anything but goldEarned gets the money text, so a milestone on a third counter would
    // need its own case here.
    const RValue& hidden = milestone.total == V::goldEarned ? kGoldHidden : kMoneyHidden;
    // Rarity 0 gives the grey ellipse and blend colour 0 blackens the icon. The sprite is the same
    // as on the earned card, so its outline still hints at the milestone.
    cards::SetFace(self, 0, milestone.icon, 0, c.Call(F::string, hidden));
    SetMy(self, V::icon_alpha, 0.5);
  }
}

// One function serves all the milestone cards without being told which one it paints, unlike
// FeatDraw, because what differs between them is already in the instance. It relies on
// MilestoneCreate having run first.
void MilestoneDraw(CInstance* self, CInstance* other) {
  // At angle 0 the icon's span is simply the larger side of its frame: 64 by 48 is drawn at 32 /
  // 64 = 0.5, while 24 by 24 keeps its size.
  cards::DrawFace(self, other, 0, My(self, V::icon_alpha), 24);
}

}  // namespace


// The Create events differ only in the Milestone they pass, and that argument alone decides which
// entry the object shows.
void bdl_Object_obj_A_pocketChange_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_pocketChange_Create_0");
  MilestoneCreate(self, other, Milestone::PocketChange);
}

void bdl_Object_obj_A_pocketChange_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_pocketChange_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_spendingCash_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_spendingCash_Create_0");
  MilestoneCreate(self, other, Milestone::SpendingCash);
}

void bdl_Object_obj_A_spendingCash_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_spendingCash_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_banker_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_banker_Create_0");
  MilestoneCreate(self, other, Milestone::Banker);
}

void bdl_Object_obj_A_banker_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_banker_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_cashCow_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_cashCow_Create_0");
  MilestoneCreate(self, other, Milestone::CashCow);
}

void bdl_Object_obj_A_cashCow_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_cashCow_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_entrepeneur_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_entrepeneur_Create_0");
  MilestoneCreate(self, other, Milestone::Entrepeneur);
}

void bdl_Object_obj_A_entrepeneur_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_entrepeneur_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_Millionaire_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_Millionaire_Create_0");
  MilestoneCreate(self, other, Milestone::Millionaire);
}

void bdl_Object_obj_A_Millionaire_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_Millionaire_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_multiMillionaire_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_multiMillionaire_Create_0");
  MilestoneCreate(self, other, Milestone::MultiMillionaire);
}

void bdl_Object_obj_A_multiMillionaire_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_multiMillionaire_Draw_0");
  MilestoneDraw(self, other);
}

// This entry holds index 7. Dropping it from the enum alone would make Billionaire read index 7
// and move the gold cards down by one as well.
void bdl_Object_obj_A_tenMillionaire_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_tenMillionaire_Create_0");
  MilestoneCreate(self, other, Milestone::TenMillionaire);
}

void bdl_Object_obj_A_tenMillionaire_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_tenMillionaire_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_billionaire_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_billionaire_Create_0");
  MilestoneCreate(self, other, Milestone::Billionaire);
}

void bdl_Object_obj_A_billionaire_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_billionaire_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_forGoodLuck_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_forGoodLuck_Create_0");
  MilestoneCreate(self, other, Milestone::ForGoodLuck);
}

void bdl_Object_obj_A_forGoodLuck_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_forGoodLuck_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_smallTimeCrime_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_smallTimeCrime_Create_0");
  MilestoneCreate(self, other, Milestone::SmallTimeCrime);
}

void bdl_Object_obj_A_smallTimeCrime_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_smallTimeCrime_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_pickPocket_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_pickPocket_Create_0");
  MilestoneCreate(self, other, Milestone::PickPocket);
}

void bdl_Object_obj_A_pickPocket_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_pickPocket_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_moneyBags_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_moneyBags_Create_0");
  MilestoneCreate(self, other, Milestone::MoneyBags);
}

void bdl_Object_obj_A_moneyBags_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_moneyBags_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_goldHoarder_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_goldHoarder_Create_0");
  MilestoneCreate(self, other, Milestone::GoldHoarder);
}

void bdl_Object_obj_A_goldHoarder_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_goldHoarder_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_bankVault_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_bankVault_Create_0");
  MilestoneCreate(self, other, Milestone::BankVault);
}

void bdl_Object_obj_A_bankVault_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_bankVault_Draw_0");
  MilestoneDraw(self, other);
}

void bdl_Object_obj_A_theGoldenTouch_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_theGoldenTouch_Create_0");
  MilestoneCreate(self, other, Milestone::TheGoldenTouch);
}

void bdl_Object_obj_A_theGoldenTouch_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_theGoldenTouch_Draw_0");
  MilestoneDraw(self, other);
}

// Index 16, the last one. A new milestone placed after it in both lists leaves the existing
// indices unchanged.
void bdl_Object_obj_A_tooMuchGoldOnMyHands_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_tooMuchGoldOnMyHands_Create_0");
  MilestoneCreate(self, other, Milestone::TooMuchGoldOnMyHands);
}

void bdl_Object_obj_A_tooMuchGoldOnMyHands_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_A_tooMuchGoldOnMyHands_Draw_0");
  MilestoneDraw(self, other);
}
