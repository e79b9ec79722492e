// The class pages of the class-select screen: beside each player's card, the chosen class's name
// and five ratings, or, while the class is locked, "  ???", what unlocks it and, for Rur and
// Snipe, how far the player has come. A page script draws one class's page around the calling
// card (its x, y and the rating lines' left offset `sp`); each player slot's dispatcher sets `sp`
// and picks the page by the slot's class number. The texts go through scr_outline_text in the
// font, alignment and colours in effect.
#pragma once
#include "game/scripts/menu/menu_scripts.h"

namespace game::pages {

// A locked class's progress line: its text before the value, the value, the text after it, and
// its left offset; Rur's is hidden in sandbox mode.
struct Progress {
  const char* before;
  V value;
  const char* after;
  double left;
  bool hiddenInSandbox;
};

struct Page {
  double cls;
  const char* title;
  V flag;  // V::kCount: never locked
  const char* ratings[5];
  const char* requirement;
  const Progress* progress;
};

inline constexpr Progress kRurProgress{"Current HP #", V::global_maxhp, " / 500", 68, true};
inline constexpr Progress kSnipeProgress{"Current: #", V::headshots, " / 25,000", 48, false};

inline constexpr Page kPages[] = {
    {1, "Dodize", V::kCount, {"    HP - III", "Stamina - III", " Power - III", "Special - IV", "Range - III"}, "",
     nullptr},
    {2, "Rodez", V::kCount, {"    HP - III", "Stamina - III", " Power - II", "Special - V", "Range - II"}, "", nullptr},
    {3, "Bo(m)b", V::kCount, {"    HP - III", "Stamina - I", " Power - IV", "Special - IV", "Range - IV"}, "", nullptr},
    {4, "Zivud", V::kCount, {"    HP - III", "Stamina - IV", " Power - III", "Special - II", "Range - IV"}, "",
     nullptr},
    {5, "Rur", V::dunlocked, {"    HP - IV", "Stamina - IV", " Power - I", "Special - IV", "Range - III"},
     "Reach 500HP ##", &kRurProgress},
    {6, "Snipe", V::snunlocked, {"    HP - III", "Stamina - III", " Power - IV", "Special - IV", "Range - V"},
     "Get 25k #Criticals #", &kSnipeProgress},
    {7, "S. Ravu", V::sunlocked, {"    HP - V", "Stamina - II", " Power - IV", "Special - V", "Range - I"},
     "Beat the game #on Normal.", nullptr},
    {8, "Doz", V::munlocked, {"    HP - I", "Stamina - V", " Power - V", "Special - IV", "Range - II"},
     "Beat the game #on Impossible.", nullptr},
    {9, "Vavu &# Ridudor", V::spunlocked, {"    HP - III", "Stamina - III", " Power - V", "Special - II", "Range - IV"},
     "Beat the game #on don't #even try.", nullptr},
    {10, "Quest", V::nunlocked, {"    HP - II", "Stamina - IV", " Power - II", "Special - IV", "Range - III"},
     "Finish The Quest", nullptr},
    {11, "Polter", V::punlocked, {"    HP - X", "Stamina - X", " Power - V", "Special - IV", "Range - II"}, "Find Me.",
     nullptr},
};

inline void Draw(CInstance* self, CInstance* other, const RValue& x, const RValue& y, const RValue& text) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_outline_text, x, y, text);
}

// A class number or an unlock flag counts only as a number (a boolean is one); a text never
// matches, whatever it reads.
inline bool IsNumber(const RValue& v) {
  const int32_t kind = v.Kind();
  return kind == VALUE_REAL || kind == VALUE_BOOL || kind == VALUE_INT32 || kind == VALUE_INT64;
}

// The page of one class around the calling card: the unlocked form while the class has no flag or
// its flag equals 1, the locked form otherwise.
inline void DrawPage(CInstance* self, CInstance* other, double cls) {
  const bdl::Ctx c{self, other};
  const Page* page = nullptr;
  for (const Page& p : kPages)
    if (p.cls == cls) page = &p;
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  const bdl::Value flag = page->flag == V::kCount ? bdl::Value(1.0) : GetGlobal(page->flag);
  const bool open = IsNumber(flag) && flag == 1.0;
  if (open) {
    Draw(self, other, x - 30.0, y - 24.0, TableText(page->title));
    const bdl::Value left = x - My(self, V::sp);
    for (int line = 0; line < 5; ++line)
      Draw(self, other, left, y + (70.0 + 13.0 * line), TableText(page->ratings[line]));
    return;
  }
  static const bdl::ConstString kUnknown("  ???");
  Draw(self, other, x - 30.0, y - 24.0, kUnknown);
  Draw(self, other, x - 50.0, y - 10.0, TableText(page->requirement));
  if (const Progress* p = page->progress) {
    if (p->hiddenInSandbox && bdl::Truth(GetGlobal(V::sandbox))) return;
    const bdl::Value text = TableText(p->before) + c.Call(F::string, GetGlobal(p->value)) + TableText(p->after);
    Draw(self, other, x - p->left, y + 70.0, text);
  }
}

// The page scripts by class number, 1 to 11.
inline constexpr TScriptRoutine kPageScripts[11] = {
    bdl_Script_scr_sharpstats,   bdl_Script_scr_akbahstats,  bdl_Script_scr_bobstats,   bdl_Script_scr_archystats,
    bdl_Script_scr_docstats,     bdl_Script_scr_snipestats,  bdl_Script_scr_swardstats, bdl_Script_scr_ronstats,
    bdl_Script_scr_sparrowstats, bdl_Script_scr_ninjastats,  bdl_Script_scr_polterstats,
};

// A player slot's dispatcher: `sp` 38, then the page of the slot's class when it is a class number
// 1 to 11 (any other value, a value that is not a number included, draws nothing). Every slot
// shows Quest's page too, since every slot can choose Quest.
inline void DrawSlotPage(CInstance* self, CInstance* other, V slotClass) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::sp, 38.0);
  const bdl::Value cls = GetGlobal(slotClass);
  if (!IsNumber(cls)) return;
  for (int n = 1; n <= 11; ++n)
    if (cls == double(n)) {
      c.Run(kPageScripts[n - 1]);
      return;
    }
}

}  // namespace game::pages
