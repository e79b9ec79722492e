// The keys of the unlocks file and of the run save, in the order the scripts write them.
#include "game/scripts/profile/profile_files.h"

namespace game::profile {

using K = Key;
using bdl::ConstString;

// Ties each key text in the profile's two ini files to the global it stores, so that the scripts
// that write a file and those that read it walk the same tables. Each function hands out a view of
// a function-local static array, which is built on the first call and stays valid after the
// return. The section is not part of a table: the caller names it, and must use the same one for
// writing and reading. Some tables serve both files, while the Run tables serve the run save
// alone.
std::span<const Key> UnlockKeys() {
  static const K kKeys[] = {{ConstString("Doz"), V::munlocked},    {ConstString("Sward"), V::sunlocked},
                            {ConstString("Snipe"), V::snunlocked}, {ConstString("Rur"), V::dunlocked},
                            {ConstString("Rodez"), V::aunlocked},  {ConstString("Vavu"), V::spunlocked},
                            {ConstString("Ninja"), V::nunlocked}};
  return kKeys;
}

// Order matters here: scr_unlocks_save_load leaves out one entry by its index, kMaxHpKey, not by
// its text. MaxHP sits at index 1, so a row inserted above it would shift it.
std::span<const Key> AchievementKeys() {
  // The key texts are the file format. After a rename, scr_unlocks_save_load no longer finds the
  // value in an existing file and sets the global to 0.
  static const K kKeys[] = {
      {ConstString("Headshots"), V::headshots},
      {ConstString("MaxHP"), V::global_maxhp},
      {ConstString("Almost Carred"), V::almostcar},
      {ConstString("Almost Died"), V::almostdead},
      {ConstString("Nut Arrow"), V::nutarrow},
      {ConstString("Good Trick"), V::goodtrick},
      {ConstString("Dont Even"), V::beatdonteven},
      {ConstString("Vaz Way"), V::beatnoeway},
      {ConstString("Beat Game"), V::beatgame},
      {ConstString("MONEYEARNED"), V::moneyEarned},
      {ConstString("POCKETCHANGE"), V::A_pocketChange},
      {ConstString("SPENDINGCASH"), V::A_spendingCash},
      {ConstString("BANKER"), V::A_banker},
      {ConstString("CASHCOW"), V::A_cashCow},
      {ConstString("ENTREPENEUR"), V::A_entrepeneur},
      {ConstString("MILLIONAIRE"), V::A_millionaire},
      {ConstString("MULTIMILLIONAIRE"), V::A_multiMillionaire},
      {ConstString("BILLIONAIRE"), V::A_billionaire},
      {ConstString("GOLDEARNED"), V::goldEarned},
      {ConstString("FORGOODLUCK"), V::A_forGoodLuck},
      {ConstString("SMALLTIMECRIME"), V::A_smallTimeCrime},
      {ConstString("PICKPOCKET"), V::A_pickPocket},
      {ConstString("MONEYBAGS"), V::A_moneyBags},
      {ConstString("GOLDHOARDER"), V::A_goldHoarder},
      {ConstString("BANKVAULT"), V::A_bankVault},
      {ConstString("THEGOLDENTOUCH"), V::A_theGoldenTouch},
      {ConstString("TOOMUCHGOLDONMYHANDS"), V::A_tooMuchGoldOnMyHands},
  };
  return kKeys;
}

// Goes into both files. Rows pair by index with SummaryPreviews, so the two lists must change
// together.
std::span<const Key> SummaryKeys() {
  static const K kKeys[] = {{ConstString("P1Character"), V::p1char}, {ConstString("P2Character"), V::p2char},
                            {ConstString("P3Character"), V::p3char}, {ConstString("P4Character"), V::p4char},
                            {ConstString("Players"), V::players},    {ConstString("Level"), V::playerlvl},
                            {ConstString("Round"), V::rnd},          {ConstString("Max Round"), V::maxrnd}};
  return kKeys;
}
// The loading loops run to the size of SummaryKeys and index this list unchecked, so a shorter
// list would be read past its end. Index 5, for example, takes "Level" to playerlevel.
std::span<const V> SummaryPreviews() {
  static const V kVars[] = {V::p1chara, V::p2chara, V::p3chara,     V::p4chara,
                            V::playersa, V::playerlevel, V::rnda, V::maxrnda};
  return kVars;
}

// scr_unlocks_save_initialize writes none of these, so loading a fresh profile keeps the settings
// already in the globals.
std::span<const Key> SettingKeys() {
  static const K kKeys[] = {
      {ConstString("Resolution"), V::Option_resolution},      {ConstString("ShowFallenObjects"), V::Option_showbodyparts},
      {ConstString("DamageNumbers"), V::Option_showdamage},   {ConstString("ShowScreenFlash"), V::Option_showflash},
      {ConstString("ShowScreenShake"), V::Option_showshake},  {ConstString("ShowTargets"), V::Option_showtargets},
      {ConstString("ShowTireMarks"), V::Option_showtiremarks}, {ConstString("XpNumbers"), V::Option_showxp},
      {ConstString("GUIDrawing"), V::drawguimethod},          {ConstString("Music"), V::mute},
      {ConstString("Volume"), V::vol}};
  return kKeys;
}

// Saved in both files, but only scr_load_game reads the whole table back; scr_unlocks_save_load
// takes just SandBox, into a preview variable.
std::span<const Key> MiscKeys() {
  static const K kKeys[] = {{ConstString("BossProg"), V::bossprog},     {ConstString("Difficulty"), V::difficulty},
                            {ConstString("SandBox"), V::sandbox},       {ConstString("NoWalls"), V::walls},
                            {ConstString("TeamAttack"), V::teamattack}, {ConstString("ZiegeMode"), V::ZiegeMode}};
  return kKeys;
}

// Read before RunGrenades, which matters when Specials is missing: with p1grenades at 3 in memory
// and P1Grenades=5 in the file, specialsMax becomes 3.
std::span<const Key> RunUpgrades() {
  static const K kKeys[] = {{ConstString("Hp"), V::global_maxhp},          {ConstString("Stam"), V::global_maxstam},
                            {ConstString("RegenLvl"), V::regenlvl},        {ConstString("Revives"), V::revives},
                            {ConstString("SpawnSpeed"), V::spawnspeed},    {ConstString("MoveSpeed"), V::playerspeedlevel},
                            {ConstString("AttackLvl"), V::gunlvl},         {ConstString("Specials"), V::specialsMax},
                            {ConstString("FasterShooting"), V::cooldown_bonus}, {ConstString("BulletPen"), V::penlvl}};
  return kKeys;
}

// scr_load_game runs scr_calcFireOdds right after reading these, so firechance has to stay in this
// table for the odds to follow the loaded value.
std::span<const Key> RunPerksBeforeOdds() {
  static const K kKeys[] = {{ConstString("DodizePerk"), V::homing},
                            {ConstString("SwardPerk"), V::critbonus},
                            {ConstString("ZivudPerk"), V::firechance}};
  return kKeys;
}
// Shares its section with RunPerksBeforeOdds, so key texts must differ across both tables.
std::span<const Key> RunPerksAfterOdds() {
  static const K kKeys[] = {{ConstString("RezPerk"), V::bperklvl},
                            {ConstString("RodezPerk"), V::akbahlvl},
                            {ConstString("RonPerk"), V::mperklvl},
                            {ConstString("RurPerk"), V::medlvl}};
  return kKeys;
}

// A key missing from the save leaves its global unchanged, so loading does not reset that defense.
std::span<const Key> RunDefenses() {
  // The last four keep the bought EMP and the cannon-man mod, which older files lack.
  static const K kKeys[] = {
      {ConstString("Gunmanlvl"), V::gunmanlvl},     {ConstString("Gunman"), V::gunman},
      {ConstString("MachineGunlvl"), V::machinelvl}, {ConstString("MachineGun"), V::machine},
      {ConstString("Rocketlvl"), V::rocketlvl},     {ConstString("Rocket"), V::rocket},
      {ConstString("ShockWavelvl"), V::shocklvl},   {ConstString("ShockWave"), V::shockwave},
      {ConstString("Generatorlvl"), V::genlvl},     {ConstString("Generator"), V::gen},
      {ConstString("GeneratorPerk"), V::gentype},   {ConstString("Wallslvl"), V::wall_level},
      {ConstString("WallFirelvl"), V::wallfirelvl}, {ConstString("WallFire"), V::wallfire},
      {ConstString("Baselvl"), V::baselvl},         {ConstString("Base"), V::base},
      {ConstString("Emplvl"), V::emplvl},           {ConstString("Emp"), V::emp},
      {ConstString("TowerMod"), V::towermod},       {ConstString("ModBought"), V::modbought}};
  return kKeys;
}

// Stored in the same section as RunUpgrades, so no key text may appear in both.
std::span<const Key> RunGrenades() {
  static const K kKeys[] = {{ConstString("P1Grenades"), V::p1grenades},
                            {ConstString("P2Grenades"), V::p2grenades},
                            {ConstString("P3Grenades"), V::p3grenades},
                            {ConstString("P4Grenades"), V::p4grenades}};
  return kKeys;
}

}  // namespace game::profile
