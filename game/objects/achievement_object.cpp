#include "game/objects/achievement_object.h"

#include "game/objects/achievements/milestones.h"
#include "game/scripts/scripts.h"

namespace game::achievement {

// The earlier controllers compare the noeway win with 7.5, which no difficulty id equals, so
// their "Vaz way to win" rule never fires.
const RuleConstants kCurrentRules{25000, 3, 5, 6, 7};
const RuleConstants kEarlierRules{10000, 1, 2, 3, 7.5};

namespace {

constexpr int32_t kTitleRoom = 3, kPlaceholderIcon = 32;
constexpr double kBannerSteps = 360, kBeatenBossProgress = 8;

// An unlock or completion rule: `total` >= `threshold` earns `flag` with a banner of `rarity`,
// `icon` and `text`. A rule with a difficulty also asks for that difficulty, and a rule for the
// shop for the main shop room, where the game returns after the last boss.
struct Rule {
  V total;
  double threshold;
  V flag;
  double rarity;
  int32_t icon;
  const char* text;
  double RuleConstants::*difficulty = nullptr;
  bool inShop = false;
};

// Checked in this order, before the milestones; the Snipe threshold is the controller's own.
constexpr size_t kSnipeRule = 1;
constexpr Rule kRules[] = {
    {V::global_maxhp, 500, V::dunlocked, 1, 409, "Get 500HP#Rur Unlocked"},
    {V::headshots, 0, V::snunlocked, 2, 422, "Get 10k Headshots#Snipe Unlocked"},
    {V::bossprog, kBeatenBossProgress, V::sunlocked, 1, 436, "Beat the game on normal#Sward Unlocked",
     &RuleConstants::normalDifficulty, true},
    {V::bossprog, kBeatenBossProgress, V::munlocked, 1, 460, "Beat the game on# impossible#Doz Unlocked",
     &RuleConstants::impossibleDifficulty, true},
    {V::bossprog, kBeatenBossProgress, V::spunlocked, 3, 467, "Beat the game on# don't even try# Ridudor Unlocked!",
     &RuleConstants::dontEvenTryDifficulty, true},
    {V::bossprog, kBeatenBossProgress, V::beatnoeway, 3, 81, "Beat the game on# Vaz way to win# Very Impressive!",
     &RuleConstants::noewayDifficulty, true},
    {V::bossprog, kBeatenBossProgress, V::beatgame, 1, 367, "Beat the game# Good Job!", nullptr, true},
};

// What every rule asks besides its own tests: not in sandbox mode, the flag still false and no
// banner showing.
bool Open(CInstance* self, V flag) {
  return !bdl::Truth(GetGlobal(V::sandbox)) && GetGlobal(flag) == Bool(false) && My(self, V::life) <= 0.0;
}

bool Holds(CInstance* self, const Rule& rule, double threshold, const RuleConstants& rules) {
  if (!(GetGlobal(rule.total) >= threshold) || !Open(self, rule.flag)) return false;
  if (rule.difficulty != nullptr && !(GetGlobal(V::difficulty) == rules.*rule.difficulty)) return false;
  return !rule.inShop || Own(self, V::room) == double(room::kShop);
}

// Earns a rule: its flag, then the banner's request and content.
void Earn(V flag, double rarity, int32_t icon, const RValue& text) {
  SetGlobal(flag, true);
  SetGlobal(V::achievement_start, true);
  SetGlobal(V::achievement_rarity, rarity);
  SetGlobal(V::icon_sprite, Sprite(icon));
  SetGlobal(V::achievement_text, text);
}

// The first rule that holds, if any, is earned.
void CheckRules(CInstance* self, CInstance* other, const RuleConstants& rules) {
  const bdl::Ctx c{self, other};
  for (size_t k = 0; k < std::size(kRules); ++k) {
    const Rule& rule = kRules[k];
    if (!Holds(self, rule, k == kSnipeRule ? rules.snipeHeadshots : rule.threshold, rules)) continue;
    Earn(rule.flag, rule.rarity, rule.icon, c.Call(F::string, TableText(rule.text)));
    return;
  }
  for (const Milestone& milestone : Milestones()) {
    if (!milestone.ruled || !(GetGlobal(milestone.total) >= milestone.threshold) || !Open(self, milestone.flag))
      continue;
    Earn(milestone.flag, 1, milestone.icon, MilestoneText(c, milestone));
    return;
  }
}

void BannerIdle(CInstance* self, CInstance* other) {
  SetMy(self, V::life, 0.0);
  SetOwn(self, V::image_alpha, 0.0);
}

}  // namespace

void Create(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::lifemax, kBannerSteps);
  SetMy(self, V::life, 0.0);
  SetGlobal(V::achievement_rarity, 1.0);
  SetOwn(self, V::image_alpha, 0.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  static const bdl::ConstString kDefaultText("Achievement Get!");
  SetGlobal(V::icon_sprite, Sprite(kPlaceholderIcon));
  SetGlobal(V::achievement_text, c.Call(F::string, kDefaultText));
  SetGlobal(V::achievement_start, false);
}

void Step(CInstance* self, CInstance* other, const RuleConstants& rules) {
  if (My(self, V::life) <= 0.0)
    BannerIdle(self, other);
  else
    SetMy(self, V::life, My(self, V::life) - 1.0);
  if (Own(self, V::room) == double(kTitleRoom)) return;
  CheckRules(self, other, rules);
}

void DrawGui(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (GetGlobal(V::achievement_start) == Bool(true)) {
    SetMy(self, V::life, My(self, V::lifemax));
    SetGlobal(V::achievement_start, false);
  }
  if (My(self, V::life) <= 0.0) {
    SetOwn(self, V::image_alpha, 0.0);
    // The banner is drawn on the GUI layer: centred on its width, not the room's.
    SetOwn(self, V::x, c.Call(F::display_get_gui_width) / 2.0);
    SetOwn(self, V::y, -32.0);
    return;
  }
  c.Run(bdl_Script_scr_achievement);
}

}  // namespace game::achievement
