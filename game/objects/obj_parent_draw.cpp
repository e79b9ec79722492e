// The player parent's drawing: the bars over the player's head and the player (Draw), the run's
// progress on the GUI layer (Draw GUI), and a lightning strike in progress and the hit flash
// (Draw End, which runs for every player).
#include "game/objects/player_events.h"

using namespace game;
using namespace game::player;

namespace {

// draw_healthbar with a black background, both flags on and the bar filling from the left.
void Bar(CInstance* self, CInstance* other, const RValue& x1, const RValue& y1, const RValue& x2, const RValue& y2,
         const RValue& amount, double minColour, double maxColour) {
  const bdl::Ctx c{self, other};
  // The amount is a percentage, 0 for an empty bar and 100 for a full one, and GameMaker blends
  // from minColour at the empty end to maxColour at the full end. Colours are numbers in
  // blue-green-red order, so 255 is red.
  c.Call(F::draw_healthbar, x1, y1, x2, y2, amount, bdl::Value(0.0), bdl::Value(minColour), bdl::Value(maxColour),
         bdl::Value(0.0), Bool(true), Bool(true));
}
void Outlined(CInstance* self, CInstance* other, const RValue& x, const RValue& y, const RValue& text) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_outline_text, x, y, text, bdl::Value(16777215.0));
}
bdl::Value Text(CInstance* self, CInstance* other, const RValue& value) {
  const bdl::Ctx c{self, other};
  return c.Call(F::string, value);
}
bdl::Value Rounded(CInstance* self, CInstance* other, const RValue& value) {
  const bdl::Ctx c{self, other};
  // Rounding comes before the text is made, since GameMaker's string writes a fractional number
  // with decimals, and hp can be fractional: fire takes 0.1 at a time.
  return Text(self, other, c.Call(F::round, value));
}
bdl::Value At(const RValue& base, double offset) { return bdl::Add(base, offset); }

}  // namespace

void bdl_Object_obj_parent_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Draw_0");
  const bdl::Ctx c{self, other};
  // An instance whose Create never set revivetime is not in a revive pause.
  const bdl::Value revivetime = My(self, V::revivetime);
  // A positive revivetime leaves before draw_self, so the player's sprite vanishes along with its
  // bars. At 30 nothing is drawn here, at 0 everything is.
  if (revivetime.Kind() != VALUE_UNDEFINED && !(revivetime <= 0.0)) return;
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  BDL_LINE(1);
  // Stamina of 50 out of 200 gives 25. Both ends have the same colour, so only the length shows
  // the level. maxstam has to be nonzero for the division.
  Bar(self, other, At(x, -20), At(y, -35), At(x, 20), At(y, -45), My(self, V::stam) / My(self, V::maxstam) * 100.0,
      65280, 65280);
  Outlined(self, other, At(x, -45), At(y, -45), Rounded(self, other, My(self, V::stam)));
  BDL_LINE(2);
  // The health bar turns from red when empty to green when full: 150 of 200 gives 75.
  Bar(self, other, At(x, -20), At(y, -20), At(x, 20), At(y, -30), My(self, V::hp) / My(self, V::player_maxhp) * 100.0,
      32768, 255);
  Outlined(self, other, At(x, -45), At(y, -30), Rounded(self, other, My(self, V::hp)));
  BDL_LINE(3);
  if (My(self, V::grenades) > 0.0) {
    c.Call(F::draw_sprite, Sprite(asset::kSpecialIcon), bdl::Value(1.0), At(x, 35), At(y, -30));
    Outlined(self, other, At(x, 45), At(y, -20), Text(self, other, My(self, V::grenades)));
  }
  BDL_LINE(4);
  // A Draw event replaces GameMaker's default drawing, so without this call the player would be
  // invisible. Coming last, it puts the sprite over the bars.
  c.Call(F::draw_self);
}

void bdl_Object_obj_parent_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Draw_64");
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, asset::kExpDisplay)) return;
  BDL_LINE(1);
  // The experience display serves as the anchor for the bar below. target is also written by the
  // heal-shot and health-pack collisions, so nothing can rely on its value lasting past this
  // event.
  SetMy(self, V::target, Nearest(self, other, asset::kExpDisplay));
  const bdl::Value target = My(self, V::target);
  const bdl::Value tx = Get(self, other, target, V::x), ty = Get(self, other, target, V::y);
  BDL_LINE(2);
  Bar(self, other, At(tx, -20), At(ty, -35), At(tx, 20), At(ty, -45), GetGlobal(V::xp) / GetGlobal(V::maxxp) * 100.0,
      16711680, 16711680);
  Outlined(self, other, At(tx, -45), At(ty, -45), Text(self, other, GetGlobal(V::playerlvl)));
  BDL_LINE(3);
  static const bdl::ConstString kRound("Round:"), kProgress("Progress:"), kSlash("/");
  // Both sides must be strings for Add to join them, hence the Text call: round 7 gives "Round:7".
  Outlined(self, other, bdl::Value(15.0), bdl::Value(80.0), bdl::Add(kRound, Text(self, other, GetGlobal(V::rnd))));
  BDL_LINE(4);  // the round's progress, in the survival rooms only
  const bdl::Value here = Own(self, V::room);
  bool survival = false;
  for (int32_t r :
       {room::kSurvival, room::kSurvival2, room::kSurvival3, room::kSurvival4, room::kSurvival5, room::kSurvival6})
    survival = survival || here == double(r);
  if (!survival) return;
  // The bar follows the enemies spawned while the text counts kills. With 10 spawned, 4 killed and
  // 20 required, the text is "Progress:4/20" and the bar is half full. At a share of 1 the colour
  // changes from green to yellow.
  const bdl::Value share = GetGlobal(V::spawned) / GetGlobal(V::req);
  SetMy(self, V::c, share < 1.0 ? 32768.0 : 65535.0);
  const bdl::Value progress = bdl::Add(bdl::Add(bdl::Add(kProgress, Text(self, other, GetGlobal(V::kills))), kSlash),
                                       Text(self, other, GetGlobal(V::req)));
  Outlined(self, other, bdl::Value(15.0), bdl::Value(98.0), progress);
  const bdl::Value colour = My(self, V::c);
  c.Call(F::draw_healthbar, bdl::Value(20.0), At(ty, 35), bdl::Value(80.0), At(ty, 47), share * 100.0, bdl::Value(0.0),
         colour, colour, bdl::Value(0.0), Bool(true), Bool(true));
}

void bdl_Object_obj_parent_Draw_73(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Draw_73");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // The countdown comes before the test, so a timer set to 3 goes to 2, 1 and 0 and strikes in two
  // frames. The clamp below stops it from running on into negative numbers.
  SubMy(self, V::lightningtimer, 1.0);
  SetMy(self, V::r, GetGlobal(V::gunlvl) * 3.0);
  if (My(self, V::lightningtimer) < 0.0) SetMy(self, V::lightningtimer, 0.0);
  BDL_LINE(2);  // a strike in progress: smoke above, the bolt, a quarter of the gun damage per frame
  if (My(self, V::lightningtimer) > 0.0) {
    const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
    c.Call(F::effect_create_above, bdl::Value(4.0), x, At(y, -128), bdl::Value(1.0), bdl::Value(8421504.0));
    const bdl::Value r = My(self, V::r);
    // The bolt starts up to 10 pixels to either side of the player and 128 above, and ends on the
    // player's own position.
    const bdl::Value from = x + c.Call(F::irandom_range, bdl::Value(-10.0), bdl::Value(10.0));
    c.Run(bdl_Script_scr_draw_lightning, from, At(y, -128), x, y, bdl::Value(0.0), r, 0.0 - r, r);
    SetMy(self, V::killedby, 4.0);
    // This has to run before d is read two lines down. With d at 20, the frame costs 5 hp.
    c.Run(bdl_Script_scr_dcalc);
    SubMy(self, V::hp, My(self, V::d) / 4.0);
    // Copying the timer keeps the player held while the strike goes on, because this parent's Step
    // skips movement and shooting as long as delay is above 0.
    SetMy(self, V::delay, My(self, V::lightningtimer));
  }
  BDL_LINE(3);
  c.Run(bdl_Script_scr_hitFlash);
}
