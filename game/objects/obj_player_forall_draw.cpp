// The slot-independent player's drawing. Draw: nothing while it revives; otherwise its stat panel
// beside it in display mode 1, the gun in hand of Dodize and of Vavu & Ridudor (behind the body
// facing up, in front of it otherwise, with the third gun's start-up drawn over it) and the body.
// Draw GUI: the heads-up display of money and gold (the sandbox sign in their place in sandbox
// mode), and, beside the experience anchor, the experience bar, the level, the round and, in the
// arenas, the round's progress; the stat panel of display modes 2 and 3.
#include "game/objects/slot_one.h"
#include "game/scripts/stat_panel.h"

using namespace game;
using namespace game::player;

namespace {

constexpr int32_t kFlintlock = 469, kCutlass = 470, kCannon = 76, kCannonStartup = 530;
constexpr int32_t kMoneyIcon = 170, kGoldIcon = 350, kSandboxSign = 591;
constexpr double kForallDodize = 1, kForallVavuRidudor = 9;

// The gun of weapons 1 to 3 (the first by class), its size and its tilt.
struct HeldGun {
  int32_t sprite;
  double size, tilt;
};
constexpr HeldGun kHeldGuns[3] = {{kFlintlock, 0.5, 20}, {kCutlass, 0.6, 20}, {kCannon, 0.75, 0}};
// The arenas, in the order the event tests them.
constexpr int32_t kForallProgressRooms[6] = {room::kSurvival,  room::kSurvival2, room::kSurvival3,
                                             room::kSurvival4, room::kSurvival5, room::kSurvival6};

// The stat panel at (x, y) with no player number. That script sets the caller's `character` to
// 1 when it is given no player; this player's class is its own `character`, so it is put back,
// and a panel drawn does not turn the player into Dodize.
void PanelKeepingClass(CInstance* self, CInstance* other, const RValue& x, const RValue& y) {
  const bdl::Ctx c{self, other};
  const bdl::Value character = My(self, V::character);
  c.Run(bdl_Script_scr_draw_playerstats, x, y, bdl::Value());
  SetMy(self, V::character, character);
}

bool CarriesGun(CInstance* self) {
  return My(self, V::character) == kForallDodize || My(self, V::character) == kForallVavuRidudor;
}

void DrawGunInHand(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value size = My(self, V::size);
  c.Run(bdl_Script_scr_draw_gun_in_hand, My(self, V::heldsprite), My(self, V::subimage), bdl::Value(0.0),
        bdl::Value(0.0), size, size, My(self, V::tilt));
}

// The gun of the current weapon; during the third gun's start-up its tilt steps down by 8 for
// each tenth of the start-up gone past 0.4 to 0.9, and the start-up sprite is drawn growing out
// of the hand. Facing up the gun is drawn here, behind the body.
void GunSetUp(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::tilt, 20.0);
  SetMy(self, V::size, 0.5);
  for (int weapon = 1; weapon <= 3; ++weapon) {
    if (My(self, V::weapon) != double(weapon)) continue;
    HeldGun gun = kHeldGuns[weapon - 1];
    if (weapon == 1 && My(self, V::character) == kForallDodize) gun.sprite = asset::kDodizeGunInHand;
    SetMy(self, V::heldsprite, Sprite(gun.sprite));
    SetMy(self, V::subimage, 0.0);
    SetMy(self, V::size, gun.size);
    SetMy(self, V::tilt, gun.tilt);
    if (weapon != 3 || !(My(self, V::startup) > 0.0)) continue;
    SetMy(self, V::tilt, 0.0);
    const bdl::Value p = My(self, V::startup) / My(self, V::startuptime);
    for (double threshold : {0.9, 0.8, 0.7, 0.6, 0.5, 0.4})
      if (p < threshold) AddMy(self, V::tilt, -8.0);
    const bdl::Value k = p * 16.0;
    c.Run(bdl_Script_scr_draw_gun_in_hand, Sprite(kCannonStartup), My(self, V::subimage), k, k, p / 2.0, p / 2.0,
          My(self, V::tilt));
  }
  if (Own(self, V::direction) == 90.0) DrawGunInHand(self, other);
}

void HudText(CInstance* self, CInstance* other, const RValue& x, const RValue& y, const RValue& text) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_outline_text, x, y, text, bdl::Value(colour::kWhite));
}

// An amount as the nearest whole number, or the sandbox sign, beside its icon.
void HudAmount(CInstance* self, CInstance* other, int32_t icon, double iconY, V amount, double textX, double textY,
               double signY) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_sprite, Sprite(icon), bdl::Value(1.0), bdl::Value(20.0), bdl::Value(iconY));
  if (bdl::Truth(GetGlobal(V::sandbox)))
    c.Call(F::draw_sprite, Sprite(kSandboxSign), bdl::Value(0.0), bdl::Value(75.0), bdl::Value(signY));
  else
    HudText(self, other, bdl::Value(textX), bdl::Value(textY), c.Call(F::string, c.Call(F::round, GetGlobal(amount))));
}

void HudBar(CInstance* self, CInstance* other, const RValue& x1, const RValue& y1, const RValue& x2, const RValue& y2,
            const RValue& amount, const RValue& colour) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_healthbar, x1, y1, x2, y2, amount, bdl::Value(0.0), colour, colour, bdl::Value(0.0), Bool(true),
         Bool(true));
}

// The experience bar and the level over the anchor nearest the player, the round, and in the
// arenas the progress: spawned against required as text, green up to the quota and yellow past
// it, and the kills as a bar.
void HudRun(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::target, Nearest(self, other, asset::kExpDisplay));
  const bdl::Value target = My(self, V::target);
  const bdl::Value tx = Get(self, other, target, V::x), ty = Get(self, other, target, V::y);
  HudBar(self, other, tx - 20.0, ty - 35.0, tx + 20.0, ty - 45.0, GetGlobal(V::xp) / GetGlobal(V::maxxp) * 100.0,
         bdl::Value(16711680.0));
  HudText(self, other, tx - 45.0, ty - 45.0, c.Call(F::string, GetGlobal(V::playerlvl)));
  static const bdl::ConstString kRound("Round:"), kProgress("Progress: "), kOf("/");
  HudText(self, other, bdl::Value(15.0), bdl::Value(80.0), kRound + c.Call(F::string, GetGlobal(V::rnd)));
  const bdl::Value room = Own(self, V::room);
  bool arena = false;
  for (int32_t r : kForallProgressRooms) arena = arena || room == double(r);
  if (!arena) return;
  const bdl::Value spawned = GetGlobal(V::spawned), req = GetGlobal(V::req);
  SetMy(self, V::c, spawned / req <= 1.0 ? 32768.0 : 65535.0);
  HudText(self, other, bdl::Value(15.0), bdl::Value(98.0),
          kProgress + c.Call(F::string, spawned) + kOf + c.Call(F::string, req));
  HudBar(self, other, bdl::Value(20.0), ty + 35.0, bdl::Value(80.0), ty + 47.0, GetGlobal(V::kills) / req * 100.0,
         My(self, V::c));
}

}  // namespace

void bdl_Object_obj_player_forall_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_Draw_0");
  const bdl::Ctx c{self, other};
  if (SlotOneRevivePause(self)) return;
  BDL_LINE(2);
  if (GetGlobal(V::drawguimethod) == 1.0) PanelKeepingClass(self, other, Own(self, V::x), Own(self, V::y) - 8.0);
  BDL_LINE(3);
  if (CarriesGun(self)) GunSetUp(self, other);
  BDL_LINE(4);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), bdl::Value(colour::kWhite),
         Own(self, V::image_alpha));
  BDL_LINE(5);  // the gun in front of the body unless facing up
  if (CarriesGun(self) && Own(self, V::direction) != 90.0) DrawGunInHand(self, other);
}

void bdl_Object_obj_player_forall_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_Draw_64");
  BDL_LINE(1);
  HudAmount(self, other, kMoneyIcon, 20, V::money, 40, 10, 30);
  BDL_LINE(2);
  HudAmount(self, other, kGoldIcon, 65, V::gold, 45, 60, 75);
  BDL_LINE(3);
  if (Exists(self, other, asset::kExpDisplay)) HudRun(self, other);
  BDL_LINE(4);
  bdl::Value x, y;
  if (PanelGuiAnchor(GetGlobal(V::drawguimethod), 1, GetGlobal(V::RES_W), GetGlobal(V::RES_H), &x, &y))
    PanelKeepingClass(self, other, x, y);
}
