// What the legacy background scripts share: the slot layer prefixes and small array helpers.
#pragma once
#include "game/common/access.h"

namespace game::bg {

inline const bdl::ConstString& ForegroundPrefix() {
  static const bdl::ConstString k("Compatibility_Foreground_");
  return k;
}
inline const bdl::ConstString& BackgroundPrefix() {
  static const bdl::ConstString k("Compatibility_Background_");
  return k;
}
inline const bdl::ConstString& ColourName() {
  static const bdl::ConstString k("Compatibility_Colour");
  return k;
}

// A new array of the given values.
inline bdl::Value Array(std::initializer_list<bdl::Value> items) {
  bdl::Value out = bdl::NewArray(int32_t(items.size()));
  int32_t i = 0;
  for (const bdl::Value& v : items) bdl::SetElement(out, i++, v);
  return out;
}
// array[i]: the runtime's index errors for a bad index or a value that is no array.
inline bdl::Value At(const RValue& array, int32_t i) {
  bdl::Value out;
  bdl::GetElement(array, i, out);
  return out;
}
inline int32_t Length(CInstance* self, CInstance* other, const RValue& array) {
  const bdl::Ctx c{self, other};
  return c.Call(F::array_length_1d, array).AsInt32();
}

// The slot a layer name stands for: the character after the prefix (position prefix length + 1),
// as a number; false when the name has no such character.
inline bool SlotOfName(CInstance* self, CInstance* other, const RValue& name, const RValue& prefix, bdl::Value* slot) {
  const bdl::Ctx c{self, other};
  bdl::Value at = c.Call(F::string_length, prefix) + 1.0;
  bdl::Value ch = c.Call(F::string_char_at, name, at);
  if (c.Call(F::string_length, ch).AsInt32() == 0) return false;
  *slot = c.Call(F::real, ch);
  return true;
}
inline bool Contains(CInstance* self, CInstance* other, const RValue& name, const RValue& part) {
  const bdl::Ctx c{self, other};
  return c.Call(F::string_pos, part, name) > 0.0;
}

}  // namespace game::bg
