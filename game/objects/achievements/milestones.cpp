/*
 * Keeps the milestones in one constant table and turns a row of it into the sentence shown to the
 * player. Milestones() gives out a view of the table, and a caller passes a row from it to
 * MilestoneText(), which reads the row's threshold, total and title and joins them through the
 * runtime's string calls. The table is fixed at compile time, so nothing has to be set up before
 * either call.
 */
#include "game/objects/achievements/milestones.h"

#include "game/scripts/scripts.h"

namespace game::achievement {

namespace {
constexpr int32_t kMoneyIcon = 170, kGoldIcon = 350;
}  // namespace

std::span<const Milestone> Milestones() {
  // The table has to be static: the returned span only points at it and would dangle if the array
  // ended with the call. Within each total the thresholds rise from row to row.
  static constexpr Milestone kMilestones[] = {
      {V::A_pocketChange, V::moneyEarned, 500, "$ # Nice Pocket Change!", kMoneyIcon, true},
      {V::A_spendingCash, V::moneyEarned, 5000, "$ # There's Some#Spending Cash!", kMoneyIcon, true},
      {V::A_banker, V::moneyEarned, 50000, "$ # Becoming a Banker!", kMoneyIcon, true},
      {V::A_cashCow, V::moneyEarned, 100000, "$ # Total Cash Cow!", kMoneyIcon, true},
      {V::A_entrepeneur, V::moneyEarned, 500000, "$ # A Real Entrepeneur!", kMoneyIcon, true},
      {V::A_millionaire, V::moneyEarned, 1000000, "$ # Millionaire Status#Has Been Reached", kMoneyIcon, true},
      {V::A_multiMillionaire, V::moneyEarned, 5000000, "$ # Multi-Millionaire!", kMoneyIcon, true},
      {V::A_tenMillionaire, V::moneyEarned, 10000000, "$ # Ten Million Dollars!!!", kMoneyIcon, false},
      {V::A_billionaire, V::moneyEarned, 1000000000, "$ # Become a Billionaire!", kMoneyIcon, true},
      {V::A_forGoodLuck, V::goldEarned, 1, "G #Must Be Good#Luck, huh?", kGoldIcon, true},
      {V::A_smallTimeCrime, V::goldEarned, 10, "G #Small Time Crime#Maybe They Won't Notice?", 351, true},
      {V::A_pickPocket, V::goldEarned, 100, "G #Pick-Pocket!", 352, true},
      {V::A_moneyBags, V::goldEarned, 1000, "G #Mr. Money Bags!", kGoldIcon, true},
      {V::A_goldHoarder, V::goldEarned, 10000, "G #Gold Hoarder!", kGoldIcon, true},
      {V::A_bankVault, V::goldEarned, 25000, "G #Bank Vault Access!", kGoldIcon, true},
      {V::A_theGoldenTouch, V::goldEarned, 50000, "G #The Golden Touch!", kGoldIcon, true},
      {V::A_tooMuchGoldOnMyHands, V::goldEarned, 100000, "G #Too Much Gold#On My Hands!", kGoldIcon, true},
  };
  return kMilestones;
}

bdl::Value MilestoneText(const bdl::Ctx& c, const Milestone& milestone) {
  static const bdl::ConstString kEarn("Earn "), kCollect("Collect "), kSeparator(",");
  // The 3.0 is the group size, so 50000 becomes "50,000".
  const bdl::Value amount = c.Call(
      F::string, c.Run(bdl_Script_scr_addcommas, bdl::Value(milestone.threshold), kSeparator, bdl::Value(3.0)));
  const bdl::Value title = TableText(milestone.title);
  // Any total other than goldEarned reads "Earn ". The 25000 gold row gives "Collect 25,000G #Bank
  // Vault Access!".
  const RValue& prefix = milestone.total == V::goldEarned ? kCollect : kEarn;
  return c.Call(F::string, prefix + amount + title);
}

}  // namespace game::achievement
