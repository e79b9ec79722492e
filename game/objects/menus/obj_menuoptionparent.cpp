// The option menu of a paused run: four lists of entries (pause, options, graphics, sound) drawn
// as a column of buttons on the GUI layer and worked with scr_menucontrols. Confirming an entry
// resumes, restarts the game (keeping the run's lifetime counts in the profile first), changes
// list or flips a setting; a list change selects entry 1 and
// ends the step. Nothing happens and nothing is drawn while the game is not paused.
#include <map>
#include <string>

#include "game/objects/menus/class_select/class_select_objects.h"
#include "game/scripts/menu/menu_scripts.h"
#include "game/scripts/profile/profile_files.h"

using namespace game;

namespace {
constexpr int32_t kConfirmSounds[3] = {81, 82, 83};
constexpr int32_t kMusicOnSound = 84, kVolumeSound = 85;
using colour::kWhite, colour::kYellow;
enum List { kPauseList = 1, kOptionsList = 2, kGraphicsList = 3, kSoundList = 4 };

// The entries of each list, in order.
int EntriesOf(const RValue& list) {
  if (bdl::Equal(list, double(kOptionsList))) return 6;
  if (bdl::Equal(list, double(kGraphicsList))) return 10;
  if (bdl::Equal(list, double(kSoundList))) return 6;
  return 4;
}

// The graphics list's toggles: entry, global, label.
struct Toggle {
  int entry;
  V global;
  const char* label;
};
constexpr Toggle kToggles[] = {
    {3, V::Option_showdamage, "Show Damage: "},   {4, V::Option_showxp, "Show XP: "},
    {5, V::Option_showbodyparts, "Show Fallen Objects: "}, {6, V::Option_showtiremarks, "Show Tiremarks: "},
    {7, V::Option_showtargets, "Show Targets: "}, {9, V::Option_showshake, "Screen Shake:"},
    {10, V::Option_showflash, "Explosion Flashes:"},
};

void ToList(CInstance* self, List list) {
  SetMy(self, V::listnumber, double(list));
  SetGlobal(V::menunumber, 1.0);
}

// The action of the confirmed entry; true when it changed the list (the step ends there).
bool Confirm(CInstance* self, CInstance* other, int list, const RValue& entry) {
  const bdl::Ctx c{self, other};
  auto is = [&](double n) { return bdl::Equal(entry, n); };
  switch (list) {
    case kPauseList:
      if (is(1) || is(4)) {
        // Exit To Title: what the run added to the profile's lifetime counts since its last
        // autosave is kept before the restart forgets it.
        if (is(4)) profile::AutoSaveProfile(self, other);
        SetGlobal(V::pause, false);
        c.Call(F::instance_activate_all);
        c.Call(F::instance_destroy);
        if (is(4)) c.Call(F::game_restart);
      } else if (is(2)) {
        ToList(self, kOptionsList);
        return true;
      }
      return false;
    case kOptionsList:
      if (is(1) || is(2) || is(3)) {
        ToList(self, is(1) ? kPauseList : is(2) ? kGraphicsList : kSoundList);
        return true;
      }
      return false;
    case kGraphicsList:
      if (is(1)) {
        ToList(self, kOptionsList);
        return true;
      }
      if (is(2)) c.Call(F::window_set_fullscreen, Bool(!bdl::Truth(c.Call(F::window_get_fullscreen))));
      for (const Toggle& t : kToggles)
        if (is(t.entry)) SetGlobal(t.global, Bool(!bdl::Truth(GetGlobal(t.global))));
      if (is(8)) {
        SetGlobal(V::drawguimethod, GetGlobal(V::drawguimethod) + 1.0);
        if (GetGlobal(V::drawguimethod) > 3.0) SetGlobal(V::drawguimethod, 1.0);
      }
      return false;
    case kSoundList:
      if (is(1)) {
        ToList(self, kOptionsList);
        return true;
      }
      if (is(3)) {
        SetGlobal(V::mute, Bool(!bdl::Truth(GetGlobal(V::mute))));
        if (bdl::Truth(GetGlobal(V::mute)))
          c.Call(F::audio_stop_all);
        else
          c.Run(bdl_Script_scr_hurtsound, Sound(kMusicOnSound));
      } else if (is(4)) {
        if (GetGlobal(V::vol) >= 1.0) SetGlobal(V::vol, 0.0);
        SetGlobal(V::vol, GetGlobal(V::vol) + 0.1);
        c.Call(F::audio_master_gain, GetGlobal(V::vol));
        c.Run(bdl_Script_scr_hurtsound, Sound(kVolumeSound));
      }
      return false;
    default:
      return false;
  }
}

// A label's fixed text (a literal), made once. The table lives as long as the process (like the
// literals of the other routines), so its strings are never freed while a value may hold them.
const RValue& Text(const char* text) {
  static auto* const texts = new std::map<std::string, bdl::ConstString>;
  return texts->try_emplace(text, text).first->second;
}

// The label of entry i of the list.
bdl::Value Label(CInstance* self, CInstance* other, int list, int i) {
  const bdl::Ctx c{self, other};
  auto value = [&](const RValue& v) { return c.Call(F::string, v); };
  switch (list) {
    case kPauseList: {
      static const char* const kLabels[4] = {"Resume Game", "Options", "???", "Exit To Title"};
      return Text(kLabels[i - 1]);
    }
    case kOptionsList: {
      static const char* const kLabels[6] = {"Back", "Graphics Settings", "Sound Settings", "???", "???", "???"};
      return Text(kLabels[i - 1]);
    }
    case kGraphicsList: {
      if (i == 1) return Text("Back");
      if (i == 2) return Text("Full Screen");
      if (i == 8) return Text("Player Stats Location: ") + value(GetGlobal(V::drawguimethod));
      for (const Toggle& t : kToggles)
        if (t.entry == i) return Text(t.label) + value(GetGlobal(t.global));
      return Text("???");
    }
    default: {
      static const char* const kLabels[6] = {"Back", "Sound Effects", "Music: ", "Volume: ", "???", "???"};
      if (i == 3) return Text(kLabels[2]) + value(Bool(!bdl::Truth(GetGlobal(V::mute))));
      if (i == 4) return Text(kLabels[3]) + value(c.Call(F::round, GetGlobal(V::vol) * 100.0)) + Text("%");
      return Text(kLabels[i - 1]);
    }
  }
}
}  // namespace

void bdl_Object_obj_menuoptionparent_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_menuoptionparent_Create_0");
  BDL_LINE(1);
  SetMy(self, V::options, 4.0);
  SetMy(self, V::listnumber, double(kPauseList));
  SetMy(self, V::sizemod, 1.0);
  SetMy(self, V::drawx, 320.0);
  SetMy(self, V::drawy, 160.0);
  SetMy(self, V::character, 1.0);
  SetMy(self, V::sprite, Sprite(classsel::kDefaultPortrait));
  SetOwn(self, V::sprite_index, -1.0);
  BDL_LINE(2);
  SetGlobal(V::menunumber, 1.0);
  SetGlobal(V::maxmenunumber, 4.0);
}

void bdl_Object_obj_menuoptionparent_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_menuoptionparent_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Truth(GetGlobal(V::pause))) {
    SetMy(self, V::sizemod, 1.5 - My(self, V::options) / 15.0);
    BDL_LINE(2);
    if (bdl::Truth(c.Run(bdl_Script_scr_menucontrols))) {
      BDL_LINE(3);
      const bdl::Value draw = c.Call(F::irandom_range, bdl::Value(0.0), bdl::Value(2.0));
      c.Run(bdl_Script_scr_hurtsound, Sound(kConfirmSounds[int(draw.AsReal())]));
      BDL_LINE(4);
      const int list = int(My(self, V::listnumber).AsReal());
      if (Confirm(self, other, list, GetGlobal(V::menunumber))) return;
    }
  }
  BDL_LINE(5);
  SetMy(self, V::character, GetGlobal(V::p1char));
  const classsel::PlayerCardLook* look = classsel::PlayerCardLookOf(GetGlobal(V::p1char));
  SetMy(self, V::sprite, look ? Sprite(look->portrait) : bdl::Value(-1.0));
}

void bdl_Object_obj_menuoptionparent_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_menuoptionparent_Draw_64");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (!bdl::Truth(GetGlobal(V::pause))) return;
  BDL_LINE(2);
  const int list = int(My(self, V::listnumber).AsReal());
  SetMy(self, V::options, double(EntriesOf(My(self, V::listnumber))));
  SetGlobal(V::maxmenunumber, My(self, V::options));
  BDL_LINE(3);
  for (int i = 1; i <= int(GetGlobal(V::maxmenunumber).AsReal()); ++i) {
    SetMy(self, V::drawx, c.Call(F::window_get_width) / 3.5);
    SetMy(self, V::drawy, GetGlobal(V::RES_H) / 6.7 + double(i) * GetGlobal(V::RES_H) * My(self, V::sizemod) / 11.0);
    const bool selected = bdl::Equal(GetGlobal(V::menunumber), double(i));
    const bdl::Value x = My(self, V::drawx), y = My(self, V::drawy), size = My(self, V::sizemod);
    if (selected)
      c.Call(F::draw_sprite_ext, My(self, V::sprite), bdl::Value(0.0), x / 2.0, y - 5.0, size * -1.5, size * 1.5,
             bdl::Value(0.0), bdl::Value(kWhite), bdl::Value(1.0));
    c.Run(bdl_Script_scr_draw_button, bdl::Value(3.0), x, x, y, y, bdl::Value(0.0),
          bdl::Value(selected ? kYellow : kWhite), Label(self, other, list, i));
  }
}
