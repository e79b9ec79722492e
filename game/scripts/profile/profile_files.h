// What the profile scripts share: the six slots' file names, one INI read or write as the scripts
// write it, and the keys of the unlocks file and of the run save, each beside the global it keeps.
// The files are the compatibility surface: keys, sections and the "%f" number form stay as they are.
#pragma once
#include <span>

#include "game/common/access.h"
#include "game/scripts/profile/menu_notice.h"
#include "game/scripts/scripts.h"

GAME_DIRECT_SCRIPT(scr_unlocks_save_initialize, 1);
GAME_DIRECT_SCRIPT(scr_unlocks_save_load, 1);
GAME_DIRECT_SCRIPT(scr_unlocks_save, 1);
GAME_DIRECT_SCRIPT(scr_completePercent, 1);
GAME_DIRECT_SCRIPT(scr_profilePreview, 1);
GAME_DIRECT_SCRIPT(scr_save_game, 1);
GAME_DIRECT_SCRIPT(scr_load_game, 1);
GAME_DIRECT_SCRIPT(scr_check_for_update, 1);

namespace game::profile {

// One key of a section and the variable that it keeps.
struct Key {
  bdl::ConstString key;
  V var;
};

// The slot's file: string(slot) followed by the suffix ("unlocks.sav", "save.sav").
inline bdl::Value FileName(const bdl::Ctx& c, const RValue& slot, const RValue& suffix) {
  return c.Call(F::string, slot) + suffix;
}
inline const RValue& UnlocksSuffix() {
  static const bdl::ConstString kSuffix("unlocks.sav");
  return kSuffix;
}
inline const RValue& SaveSuffix() {
  static const bdl::ConstString kSuffix("save.sav");
  return kSuffix;
}
// The text an unnamed slot carries.
inline const RValue& NewProfile() {
  static const bdl::ConstString kName("New Profile");
  return kName;
}
// The most characters the name grid types into a name.
constexpr double kMaxNameLetters = 14;
// A name as read from a slot's file, held to what the name grid can make: its first
// kMaxNameLetters characters. The file is the player's own and may hold a name of any length;
// every card draws its name nine times a frame (the outline), so an unbounded one would make the
// profile screen's frames as long as the name.
inline bdl::Value HeldName(const bdl::Ctx& c, const RValue& name) {
  return c.Call(F::string_copy, name, bdl::Value(1.0), bdl::Value(kMaxNameLetters));
}

inline bool FileExists(const bdl::Ctx& c, const RValue& file) { return bdl::Truth(c.Call(F::file_exists, file)); }
inline void WriteReal(const bdl::Ctx& c, const RValue& section, const RValue& key, const RValue& value) {
  c.Call(F::ini_write_real, section, key, value);
}
inline bdl::Value ReadReal(const bdl::Ctx& c, const RValue& section, const RValue& key, const RValue& fallback) {
  return c.Call(F::ini_read_real, section, key, fallback);
}
// Every global of the keys written under the section.
inline void WriteGlobals(const bdl::Ctx& c, const RValue& section, std::span<const Key> keys) {
  for (const Key& k : keys) WriteReal(c, section, k.key, GetGlobal(k.var));
}
// Every global of the keys read back, each with its current value (or `fallback`) as the default.
inline void ReadGlobals(const bdl::Ctx& c, const RValue& section, std::span<const Key> keys,
                        const RValue* fallback = nullptr) {
  for (const Key& k : keys) SetGlobal(k.var, ReadReal(c, section, k.key, fallback ? *fallback : GetGlobal(k.var)));
}

// Closes the open INI file, which writes it out, and says whether `file` now holds what was
// written. A failed write is told only to the console, so the file is read back (with a folder
// that cannot be written it is missing or still the previous one) and compared with the text
// written, both read in the same way so that their sections come in the same order.
inline bool CloseConfirmed(const bdl::Ctx& c, const RValue& file) {
  const bdl::Value written = c.Call(F::ini_close);
  c.Call(F::ini_open_from_string, written);
  const bdl::Value expected = c.Call(F::ini_close);
  c.Call(F::ini_open, file);
  const bdl::Value stored = c.Call(F::ini_close);
  return expected == stored;
}

// "Killed Amount: " followed by string(index).
inline bdl::Value KillKey(const bdl::Ctx& c, const RValue& index) {
  static const bdl::ConstString kPrefix("Killed Amount: ");
  return kPrefix + c.Call(F::string, index);
}

// With `autosave` on, once the run has left the shop for a fight: the active profile's unlocks
// file takes what the run has added to the lifetime counts (kills by kind, money and gold earned)
// and the run's summary that the profile card shows, as the shop's save button writes them (the
// caller's `profile` and `name` name it). Before the run's first fight the file is left alone: its
// summary is still that of the saved run, which the shop's Load button can bring back.
inline void AutoSaveProfile(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(GetGlobal(V::autosave)) || !bdl::Truth(GetGlobal(V::runLeftShop))) return;
  SetMy(self, V::profile, GetGlobal(V::globalprofile));
  SetMy(self, V::name, FileName(c, GetGlobal(V::globalprofile), UnlocksSuffix()));
  c.Run(bdl_Script_scr_unlocks_save);
}

// Entering the shop or the level-up room with `autosave` on saves the run of the active profile,
// as its save button would: the unlocks file first (AutoSaveProfile), then the run save (the
// caller's `saveName`), so that the card's summary and the lifetime counts are those of the saved
// run. Only once the run has left the shop for a fight: until then the run's first shop visit is
// where the saved run can still be loaded, and a new run saved there would write over it.
inline void AutoSaveRun(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(GetGlobal(V::autosave)) || !bdl::Truth(GetGlobal(V::runLeftShop))) return;
  AutoSaveProfile(self, other);
  SetMy(self, V::saveName, FileName(c, GetGlobal(V::globalprofile), SaveSuffix()));
  c.Run(bdl_Script_scr_save_game);
}

// What the notice line says when a new run will write over the profile's saved run.
inline const RValue& ReplacedSaveNotice() {
  static const bdl::ConstString kReplaced(
      "This new run will replace your saved run at its next autosave.#Press Load now to play on with the saved run.");
  return kReplaced;
}

// The first shop visit of a run, with autosave on, while the active profile holds a saved run:
// that save is written over at this run's first autosave (once it has left the shop for a
// fight), so the notice line says so, once a run, while the load button can still bring the
// saved run back.
inline void TellOfReplacedSave(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(GetGlobal(V::autosave)) || bdl::Truth(GetGlobal(V::runLeftShop)) ||
      bdl::Truth(GetGlobal(V::runReplaceTold)))
    return;
  if (!FileExists(c, FileName(c, GetGlobal(V::globalprofile), SaveSuffix()))) return;
  SetGlobal(V::runReplaceTold, true);
  ShowNotice(ReplacedSaveNotice(), kNoticeWhite);
}

// The notice line is saying that the new run will replace the saved one.
inline bool ReplacedSaveNoticeShowing() { return NoticeShowing() && GetGlobal(V::menuNotice) == ReplacedSaveNotice(); }

// Once the saved run has been loaded, or deleted, no new run is about to replace it: the notice
// that said so goes (any other notice stays its time).
inline void ForgetReplacedSave() {
  SetGlobal(V::runReplaceTold, true);
  if (ReplacedSaveNoticeShowing()) HideNotice();
}

// A deleted profile takes its saved run with it: the slot's run save goes too, so that Load
// finds nothing to bring back and a new profile in the slot starts with no one else's run.
inline void DeleteRunSave(const bdl::Ctx& c, const RValue& slot) {
  const bdl::Value file = FileName(c, slot, SaveSuffix());
  if (FileExists(c, file)) c.Call(F::file_delete, file);
  ForgetReplacedSave();
}

// ---- sections ----
#define GAME_PROFILE_SECTION(fn, text)            \
  inline const RValue& fn() {                     \
    static const bdl::ConstString kSection(text); \
    return kSection;                              \
  }
GAME_PROFILE_SECTION(Unlocks, "Unlocks")
GAME_PROFILE_SECTION(Achievements, "Achievements")
GAME_PROFILE_SECTION(User, "User")
GAME_PROFILE_SECTION(Settings, "Settings")
GAME_PROFILE_SECTION(Misc, "Misc")
GAME_PROFILE_SECTION(Player, "Player")
GAME_PROFILE_SECTION(Perks, "Perks")
GAME_PROFILE_SECTION(Defense, "Defense")
#undef GAME_PROFILE_SECTION

// ---- the unlocks file ----
// "Unlocks": one flag per class that can be unlocked.
std::span<const Key> UnlockKeys();
// "Achievements" in the order written; "MaxHP" (second) is written but never read.
std::span<const Key> AchievementKeys();
constexpr size_t kMaxHpKey = 1;
// "User": the last run's summary, each beside the caller's preview variable in `previews` (the run
// save keeps the same keys, followed by "PrevRound").
std::span<const Key> SummaryKeys();
std::span<const V> SummaryPreviews();
// "Settings" and "Misc".
std::span<const Key> SettingKeys();
std::span<const Key> MiscKeys();
// Whether a flag of "Unlocks" or "Achievements" counts towards a profile's completion: all but the
// Rodez and Quest unlocks, the feat "Almost Died" and the counters (27 flags in all).
inline bool CountsTowardsCompletion(V var) {
  for (V left : {V::aunlocked, V::nunlocked, V::almostdead, V::headshots, V::global_maxhp, V::moneyEarned,
                 V::goldEarned})
    if (var == left) return false;
  return true;
}

// ---- the run save ----
// "Player", "Perks" up to and after the fire odds, "Misc" and "Defense".
std::span<const Key> RunUpgrades();
std::span<const Key> RunPerksBeforeOdds();
std::span<const Key> RunPerksAfterOdds();
std::span<const Key> RunDefenses();
std::span<const Key> RunGrenades();

}  // namespace game::profile
