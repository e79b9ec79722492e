// The credits: eight outlined lines, 24 pixels apart, the first at the list's own place; the list
// is made anew on every draw and does not move.
#include "game/objects/menus/options_screen.h"

using namespace game;

namespace {
constexpr const char* kLines[8] = {
    "Ideas & Concept - Mara Quill & Teo Brandt",
    "Lead Art - Teo Brandt",
    "Art - Ilse Varga",
    "Art - Mara Quill",
    "Music - Rowan Pike",
    "Music - Juno Okafor",
    "Lead Programmer - Mara Quill",
    "Assistant Programmer - Ilse Varga",
};
}  // namespace

void bdl_Object_obj_creditList_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_creditList_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  for (int32_t line = 0; line < 8; ++line) bdl::SetVarElement(self, Var(V::text), line, TableText(kLines[line]));
  BDL_LINE(2);
  for (SetMy(self, V::i, 0.0); My(self, V::i) <= 7.0; AddMy(self, V::i, 1.0)) {
    bdl::Value line;
    bdl::GetVarElement(self, Var(V::text), My(self, V::i).AsInt32(), line);
    c.Run(bdl_Script_scr_outline_text_size_dd, Own(self, V::x), Own(self, V::y) + My(self, V::i) * 24.0, line,
          bdl::Value(1.25), bdl::Value(0.0), bdl::Value(colour::kWhite));
  }
}
