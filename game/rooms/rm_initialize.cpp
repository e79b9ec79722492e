// rm_initialize's creation code: every game global gets its start-up value, the default
// difficulty is applied, the gamepads get their dead zones, then on to the profile room. Plain
// constants are grouped by use; the assignments whose order matters keep it (the controller
// slots after p1keyboard, the statistics array after enemyAmount, maxrnd after rnd, the
// difficulty table after the four multipliers, the teleporter cooldowns after its level).
#include "game/names.h"
#include "game/scripts/defense/base_editing.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kRoomEnemyStats = 35;
constexpr int32_t kRoomAchievements = 34;
constexpr int32_t kRoomCredits = 36;
}  // namespace

void bdl_Room_rm_initialize_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Room_rm_initialize_Create");
  const bdl::Ctx c{self, other};
  // Options, display, tax and revive defaults; the rooms the menu buttons return to.
  BDL_LINE(1);
  SetGlobal(V::Option_showbodyparts, true);
  SetGlobal(V::Option_showdamage, false);
  SetGlobal(V::Option_showxp, false);
  SetGlobal(V::Option_showtargets, true);
  SetGlobal(V::Option_showtiremarks, true);
  SetGlobal(V::Option_showshake, true);
  SetGlobal(V::Option_showflash, true);
  SetGlobal(V::RES_W, 640.0);
  SetGlobal(V::RES_H, 480.0);
  SetGlobal(V::Option_resolution, 3.0);
  SetGlobal(V::drawguimethod, 1.0);
  SetGlobal(V::mute, false);
  SetGlobal(V::vol, 1.0);
  SetGlobal(V::taxRate, 0.15);
  SetGlobal(V::owedTax, 0.0);
  SetGlobal(V::isTaxOn, false);
  SetGlobal(V::lastRoundPayedTaxes, 1.0);
  SetGlobal(V::leoChance, 0.0);
  SetGlobal(V::revives, 0.0);
  SetGlobal(V::p1revive, false);
  SetGlobal(V::p2revive, false);
  SetGlobal(V::p3revive, false);
  SetGlobal(V::p4revive, false);
  SetGlobal(V::deathtime, 360.0);
  SetGlobal(V::combineCount, 1.0);
  SetGlobal(V::camera, 1.0);
  SetGlobal(V::maxpoints, 0.0);
  SetGlobal(V::points, 0.0);
  SetGlobal(V::prevRoom, AssetRef(kRoomEnemyStats, REFTYPE_ROOM));
  SetGlobal(V::prevRoom2, AssetRef(kRoomAchievements, REFTYPE_ROOM));
  SetGlobal(V::prevRoom3, AssetRef(kRoomCredits, REFTYPE_ROOM));

  // Input: player 1 on keyboard and mouse, the first three gamepads to players 2 to 4.
  BDL_LINE(2);
  SetGlobal(V::p1keyboard, true);
  SetGlobal(V::p1controller, 0.0);
  SetGlobal(V::p2controller, 1.0);
  SetGlobal(V::p3controller, 2.0);
  SetGlobal(V::p4controller, 3.0);
  SetGlobal(V::incontrol, 0.0);
  if (GetGlobal(V::p1keyboard) == Bool(true)) {
    SetGlobal(V::p1controller, 4.0);
    SetGlobal(V::p2controller, 0.0);
    SetGlobal(V::p3controller, 1.0);
    SetGlobal(V::p4controller, 2.0);
  } else {
    SetGlobal(V::p1controller, 0.0);
    SetGlobal(V::p2controller, 1.0);
    SetGlobal(V::p3controller, 2.0);
    SetGlobal(V::p4controller, 3.0);
  }

  // Kill statistics: one element per enemy kind; the counter lives in this code's own scope.
  BDL_LINE(3);
  SetGlobal(V::enemyAmount, 30.0);
  bdl::SetVar(self, Var(V::i), 0.0);
  while (bdl::GetVar(self, Var(V::i)) < GetGlobal(V::enemyAmount)) {
    bdl::SetVarElement(Global(), Var(V::enenmyKilledAmount), bdl::GetVar(self, Var(V::i)).AsInt32(), bdl::Num(0));
    bdl::Value next = bdl::GetVar(self, Var(V::i)) + 1.0;
    bdl::SetVar(self, Var(V::i), next);
  }

  // Run and round state.
  BDL_LINE(4);
  SetGlobal(V::players, 1.0);
  SetGlobal(V::prevrnd, 0.0);
  SetGlobal(V::traincomp, false);
  SetGlobal(V::req, 10.0);
  SetGlobal(V::spawnspeed, 1.0);
  SetGlobal(V::spawned, 0.0);
  SetGlobal(V::rnd, 1.0);
  SetGlobal(V::maxrnd, GetGlobal(V::rnd));
  SetGlobal(V::kills, 0.0);
  SetGlobal(V::base, 1.0);
  SetGlobal(V::bossprog, 1.0);
  SetGlobal(V::checkpoint, 1.0);
  SetGlobal(V::checkpointx, 250.0);
  SetGlobal(V::checkpointy, 250.0);
  SetGlobal(V::checkpointR, 1.0);
  SetGlobal(V::p1grenades, 0.0);
  SetGlobal(V::p2grenades, 0.0);
  SetGlobal(V::p3grenades, 0.0);
  SetGlobal(V::p4grenades, 0.0);
  SetGlobal(V::xp, 0.0);
  SetGlobal(V::maxxp, 4.0);
  SetGlobal(V::playerlvl, 1.0);

  // Shop, defenses and economy.
  BDL_LINE(5);
  SetGlobal(V::money, 0.0);
  SetGlobal(V::gold, 0.0);
  SetGlobal(V::moneybonus, 1.0);
  SetGlobal(V::purchasedOnRound, 0.0);
  SetGlobal(V::stam_price, 0.0);
  SetGlobal(V::global_maxhp, 10.0);
  SetGlobal(V::specialsMax, 1.0);
  SetGlobal(V::gunlvl, 1.0);
  SetGlobal(V::penlvl, 1.0);
  SetGlobal(V::regenlvl, 0.0);
  SetGlobal(V::global_maxstam, 100.0);
  SetGlobal(V::cooldown_bonus, 0.0);
  SetGlobal(V::playerspeed, 1.0);
  SetGlobal(V::playerspeedlevel, 1.0);
  SetGlobal(V::rocket, false);
  SetGlobal(V::rocketlvl, 0.0);
  SetGlobal(V::wall_hp, 20.0);
  SetGlobal(V::wall_level, 1.0);
  SetGlobal(V::gunman, false);
  SetGlobal(V::gunmanlvl, 0.0);
  SetGlobal(V::defensePriceMultiplier, 6.0);
  SetGlobal(V::defenseHpMultiplier, 2.0);
  SetGlobal(V::defenseDamageeMultiplier, 3.0);
  SetGlobal(V::gen, false);
  SetGlobal(V::genlvl, 0.0);
  SetGlobal(V::gentype, 0.0);
  SetGlobal(V::genalive, false);
  SetGlobal(V::rangebonus, false);
  SetGlobal(V::towermod, false);
  SetGlobal(V::modbought, false);
  SetGlobal(V::baselvl, 1.0);
  SetGlobal(V::machine, false);
  SetGlobal(V::machinelvl, 0.0);
  SetGlobal(V::wallfire, false);
  SetGlobal(V::wallfirelvl, 0.0);
  SetGlobal(V::shocklvl, 0.0);
  SetGlobal(V::shockwave, false);
  SetGlobal(V::emp, false);
  SetGlobal(V::emplvl, 0.0);

  // Difficulty: the table overwrites the four multipliers for the default difficulty.
  BDL_LINE(6);
  SetGlobal(V::difficulty, 3.0);
  SetGlobal(V::enemyDamageMultiplier, 0.0);
  SetGlobal(V::enemyHPMultiplier, 0.0);
  SetGlobal(V::maxEnemiesOnScreenMultiplier, 0.0);
  SetGlobal(V::enemySpeedMultiplier, 1.0);
  { c.Run(bdl_Script_scr_difficultyStatsApply); }

  // Class selection, class unlocks and game modes.
  BDL_LINE(7);
  SetGlobal(V::p1char, 1.0);
  SetGlobal(V::p2char, 1.0);
  SetGlobal(V::p3char, 1.0);
  SetGlobal(V::p4char, 1.0);
  SetGlobal(V::p1confirmed, false);
  SetGlobal(V::p2confirmed, false);
  SetGlobal(V::p3confirmed, false);
  SetGlobal(V::p4confirmed, false);
  SetGlobal(V::p1x, 64.0);
  SetGlobal(V::p1y, 192.0);
  SetGlobal(V::p2x, 96.0);
  SetGlobal(V::p2y, 192.0);
  SetGlobal(V::p3x, 64.0);
  SetGlobal(V::p3y, 240.0);
  SetGlobal(V::p4x, 96.0);
  SetGlobal(V::p4y, 240.0);
  SetGlobal(V::munlocked, false);
  SetGlobal(V::aunlocked, false);
  SetGlobal(V::sunlocked, false);
  SetGlobal(V::spunlocked, false);
  SetGlobal(V::punlocked, false);
  SetGlobal(V::dunlocked, false);
  SetGlobal(V::snunlocked, false);
  SetGlobal(V::nunlocked, false);
  SetGlobal(V::carmode, false);
  SetGlobal(V::teamattack, false);
  SetGlobal(V::enemies_drop_items, false);
  SetGlobal(V::grenadegun, false);
  SetGlobal(V::edit, false);
  defense::ForgetPlaces(self, other);
  SetGlobal(V::sandbox, false);
  SetGlobal(V::freeRoamMode, false);
  SetGlobal(V::ZiegeMode, false);
  SetGlobal(V::bombermode, false);
  SetGlobal(V::bigenemymode, false);
  SetGlobal(V::walls, true);
  SetGlobal(V::hardcore, false);
  SetGlobal(V::mechmode, false);
  SetGlobal(V::autosave, true);
  // No run has left the shop yet, so the first shop visit of the run makes no autosave.
  SetGlobal(V::runLeftShop, false);
  SetGlobal(V::runReplaceTold, false);
  static const bdl::ConstString kNoNotice("");
  SetGlobal(V::menuNotice, kNoNotice);
  SetGlobal(V::menuNoticeColour, 16777215.0);
  SetGlobal(V::menuNoticeTime, 0.0);
  SetGlobal(V::debug, false);

  // Teleporter: the cooldown follows from the level.
  BDL_LINE(8);
  SetGlobal(V::teleporter, true);
  SetGlobal(V::teleporterlvl, 1.0);
  SetGlobal(V::maxtelecooldown, 420.0 - 60.0 * GetGlobal(V::teleporterlvl));
  SetGlobal(V::telecooldown, GetGlobal(V::maxtelecooldown));

  // Perk levels.
  BDL_LINE(9);
  SetGlobal(V::critbonus, 1.0);
  SetGlobal(V::mperklvl, 1.0);
  SetGlobal(V::bperklvl, 1.0);
  SetGlobal(V::akbahlvl, 1.0);
  SetGlobal(V::firechance, 0.0);
  SetGlobal(V::fireodds, 0.0);
  SetGlobal(V::medlvl, 0.0);
  SetGlobal(V::homing, false);

  // Gamepad dead zones, slots 0 to 3.
  BDL_LINE(10);
  for (double slot = 0; slot < 4; ++slot) {
    c.Call(F::gamepad_set_axis_deadzone, bdl::Num(slot), bdl::Num(0.45));
  }

  // Achievements, feats, statistics and lifetime earnings.
  BDL_LINE(11);
  SetGlobal(V::beatgame, false);
  SetGlobal(V::beatdonteven, false);
  SetGlobal(V::beatnoeway, false);
  SetGlobal(V::headshots, 0.0);
  static const V kFeats[] = {V::goodtrick, V::almostcar, V::almostdead, V::nutarrow, V::A_pocketChange, V::A_spendingCash,
                 V::A_banker, V::A_cashCow, V::A_entrepeneur, V::A_millionaire, V::A_multiMillionaire,
                 V::A_billionaire, V::A_forGoodLuck, V::A_smallTimeCrime, V::A_pickPocket, V::A_moneyBags,
                 V::A_goldHoarder, V::A_bankVault, V::A_theGoldenTouch, V::A_tooMuchGoldOnMyHands, V::A_tenMillionaire};
  for (V feat : kFeats) SetGlobal(feat, false);
  SetGlobal(V::moneyEarned, 0.0);
  SetGlobal(V::goldEarned, 0.0);

  // Profile.
  BDL_LINE(12);
  static const bdl::ConstString kNoName("");
  SetGlobal(V::globalprofile, 1.0);
  SetGlobal(V::globalusername, kNoName);

  BDL_LINE(13);
  c.Call(F::room_goto_next);
}
