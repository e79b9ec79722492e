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
  bdl::Value out;
  Objects().createArray(&out, int32_t(items.size()));
  int32_t i = 0;
  for (const bdl::Value& v : items) Objects().setElement(&out, i++, &v);
  return out;
}
// array[i]: the runtime's index errors for a bad index or a value that is no array.
inline bdl::Value At(const RValue& array, int32_t i) {
  bdl::Value out;
  bdl::GetElement(array, i, out);
  return out;
}
inline int32_t Length(CInstance* self, CInstance* other, const RValue& array) {
  return Call(F::array_length_1d, self, other, array).AsInt32();
}

// The slot a layer name stands for: the character after the prefix (position prefix length + 1),
// as a number; false when the name has no such character.
inline bool SlotOfName(CInstance* self, CInstance* other, const RValue& name, const RValue& prefix, bdl::Value* slot) {
  bdl::Value at = bdl::Add(Call(F::string_length, self, other, prefix), 1.0);
  bdl::Value ch = Call(F::string_char_at, self, other, name, at);
  if (Call(F::string_length, self, other, ch).AsInt32() == 0) return false;
  *slot = Call(F::real, self, other, ch);
  return true;
}
inline bool Contains(CInstance* self, CInstance* other, const RValue& name, const RValue& part) {
  return bdl::Greater(Call(F::string_pos, self, other, part, name), 0.0);
}

}  // namespace game::bg
