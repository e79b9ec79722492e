// scr_addcommas(value, separator, group): the value rounded to a whole number, with the separator
// before every group of digits counted from the right (never at the front). A group size that is
// not a positive whole number adds no separator.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_addcommas, 3) {
  BDL_SCRIPT("bdl_Script_scr_addcommas", 1);
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kEmpty("");
  const bdl::Value digits = c.Call(F::string, c.Call(F::round, bdl::Arg(argc, argv, 0)));
  BDL_LINE(2);
  const bdl::Value n = bdl::Sub(bdl::Arg(argc, argv, 2), 1.0);
  bdl::Value text = kEmpty;
  double k = 0;
  BDL_LINE(3);
  for (int32_t i = c.Call(F::string_length, digits).AsInt32(); i >= 1; --i) {
    text = c.Call(F::string_char_at, digits, bdl::Value(double(i))) + text;
    if (n == k && i > 1) {
      k = 0;
      text = bdl::Arg(argc, argv, 1) + text;
    } else {
      k += 1;
    }
  }
  BDL_LINE(4);
  return bdl::Return(result, text);
}

GAME_BINDER(scr_addcommas)
