// The animated title: the two halves of the name slide in for 60 frames, then the whole title
// stands over its picture with the version line and the studio credit while its colour runs from
// black through red and yellow to white. A left press on it opens the main menu room.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
// The title picture is a slab the name stands on, centred under it: what shows between the
// name's letters is the slab alone (a figure behind it showed through them).
constexpr int32_t kTitlePicture = 939, kMainMenuRoom = 3;
constexpr double kColourStep = 25.5;
using colour::kBlack, colour::kWhite;

void TitleText(CInstance* self, CInstance* other, double x, double y, const RValue& text, double scale,
               const RValue& colour) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_outline_text_size_rainbow, bdl::Value(x), bdl::Value(y), text, bdl::Value(0.0),
        bdl::Value(scale), colour);
}
void PlainText(CInstance* self, CInstance* other, double x, double y, const RValue& text) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_outline_text, bdl::Value(x), bdl::Value(y), text);
}

// One channel of the colour cycle: raised while below 255, otherwise the phase
// moves on.
void RaiseChannel(CInstance* self, V channel, double next) {
  if (My(self, channel) < 255.0)
    SetMy(self, channel, My(self, channel) + kColourStep);
  else
    SetMy(self, V::phase, next);
}
}  // namespace

void bdl_Object_obj_title_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_title_Create_0");
  BDL_LINE(1);
  SetMy(self, V::dfmovetime, 60.0);
  SetMy(self, V::movetime, My(self, V::dfmovetime));
  SetMy(self, V::phase, 0.0);
  SetMy(self, V::r, 0.0);
  SetMy(self, V::g, 0.0);
  SetMy(self, V::b, 0.0);
}

void bdl_Object_obj_title_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_title_Mouse_4");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::room_goto, RoomRef(kMainMenuRoom));
}

void bdl_Object_obj_title_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_title_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kName("Stonewake"), kFirstHalf("Stone"), kSecondHalf("wake"), kVersion("Version  "),
      kCredit("Hearthline Studio#2019");
  BDL_LINE(1);
  const bdl::Value version = GetGlobal(V::version);
  BDL_LINE(2);
  if (My(self, V::movetime) <= 0.0) {
    // The three phases are checked one after the other within the same frame.
    if (My(self, V::phase) == 0.0) RaiseChannel(self, V::r, 1.0);
    if (My(self, V::phase) == 1.0) RaiseChannel(self, V::g, 2.0);
    if (My(self, V::phase) == 2.0) RaiseChannel(self, V::b, 0.0);
  }
  BDL_LINE(3);
  const bdl::Value colour = c.Call(F::make_colour_rgb, My(self, V::r), My(self, V::g), My(self, V::b));
  const double x = Own(self, V::x).AsReal(), y = Own(self, V::y).AsReal();
  BDL_LINE(4);
  if (My(self, V::movetime) <= 0.0) {
    c.Call(F::draw_sprite_ext, Sprite(kTitlePicture), bdl::Value(0.0), bdl::Value(x - 33), bdl::Value(y + 5),
           bdl::Value(-1.0), bdl::Value(1.0), bdl::Value(0.0), bdl::Value(kWhite), bdl::Value(1.0));
    c.Call(F::draw_sprite_ext, Sprite(kTitlePicture), bdl::Value(0.0), bdl::Value(x - 33), bdl::Value(y + 5),
           bdl::Value(-1.0), bdl::Value(1.0), bdl::Value(0.0), bdl::Value(kBlack), bdl::Value(0.75));
    TitleText(self, other, x - 240, y - 40, kName, 5, colour);
    const bdl::Value line = kVersion + version;
    PlainText(self, other, x - 174, y + 60, line);
    PlainText(self, other, x - 120, y + 80, kCredit);
  }
  BDL_LINE(5);
  if (My(self, V::movetime) > 0.0) {
    SetMy(self, V::movetime, My(self, V::movetime) - 1.0);
    const double left = My(self, V::movetime).AsReal();
    TitleText(self, other, x - 240 - 5 * left, y - 40, kFirstHalf, 5 - left / 10, colour);
    TitleText(self, other, x - 60 + 5 * left, y - 40, kSecondHalf, 5 + left / 10, colour);
  }
}
