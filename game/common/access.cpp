/*
 * Reads and writes variables by name string through builtin calls, where the header's inline
 * overloads take a V.
 */
#include "game/common/access.h"

namespace game {

bdl::Value Get(CInstance* self, CInstance* other, const RValue& target, const bdl::ConstString& name) {
  bdl::Value out;
  bdl::CallBuiltin(Fn(F::variable_instance_get), self, other, out, target, name);
  return out;
}

// CallBuiltin takes a result slot even for a write; whatever lands there is dropped.
void Set(CInstance* self, CInstance* other, const RValue& target, const bdl::ConstString& name, const RValue& value) {
  bdl::Value ignored;
  bdl::CallBuiltin(Fn(F::variable_instance_set), self, other, ignored, target, name, value);
}

}  // namespace game
